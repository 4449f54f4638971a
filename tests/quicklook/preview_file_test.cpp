/*
 * Writes documents to a scratch folder and checks when VelnaroFile::preview finds a picture in
 * them. Besides the plain case, the tests cover unreadable paths, links, and the two limits
 * scanBytes and maxFileBytes, each at its exact value and one byte beyond.
 */
#include "VelnaroFileLimits.h"
#include "VelnaroFilePreview.h"
#include "quicklook_fixtures.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using namespace quicklook_test;
using platform::testing::ScratchDir;
using platform::testing::writeFile;

const std::string member = previewMemberOf(solidPng(3, 2, {10, 20, 30, 255}));

platform::BitmapRef previewOf(const std::string& path) {
    return VelnaroFile::preview(platform::Url::fileURLWithPath(path));
}

// A document whose preview member's last byte is byte number END (counted from 1).
std::string documentEndingMemberAt(std::size_t end) {
    const std::string head = "{\"pad\":\"";
    const std::string middle = "\",\"preview\":";
    // The fixed parts take 8 and 12 bytes, so the padding is end - 20 - member.size(). END must be
    // at least 20 plus the member's size, or the unsigned subtraction wraps. The closing brace
    // becomes byte END + 1.
    std::string document = head + std::string(end - head.size() - middle.size() - member.size(), 'x') + middle + member;
    return document + "}";
}

void growTo(const std::string& path, std::int64_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    // A failed ASSERT leaves only this helper, not the test that called it. The file must already
    // exist, since open is not asked to create it.
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

TEST(PreviewFile, ReadsTheDocumentsPicture) {
    ScratchDir dir;
    writeFile(dir / "Plan.velnaroboard", documentWith(member));
    const auto picture = previewOf(dir / "Plan.velnaroboard");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 3u);
    EXPECT_EQ(picture->height(), 2u);
}

TEST(PreviewFile, UnreadableAndTinyFilesGiveNone) {
    ScratchDir dir;
    writeFile(dir / "empty", "");
    writeFile(dir / "one", "{");
    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(previewOf(dir / "missing"));
    EXPECT_FALSE(previewOf(dir / "empty"));
    EXPECT_FALSE(previewOf(dir / "one"));
    EXPECT_FALSE(previewOf(dir / "folder"));
    EXPECT_FALSE(VelnaroFile::preview(*platform::Url::fromString("velnaro://finder?a=open")));
}

TEST(PreviewFile, LinkedDocumentIsReadButLinkedFifoIsNotOpened) {
    ScratchDir dir;
    writeFile(dir / "Plan.velnaroboard", documentWith(member));
    std::filesystem::create_symlink(dir / "Plan.velnaroboard", dir / "Link.velnaroboard");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "fifo", dir / "Fifo.velnaroboard");
    EXPECT_TRUE(previewOf(dir / "Link.velnaroboard"));
    // Opening a FIFO for reading normally blocks until a writer appears, so opening this one could
    // hang the test instead of failing it.
    EXPECT_FALSE(previewOf(dir / "Fifo.velnaroboard"));
}

TEST(PreviewFile, MemberMustEndWithinTheScannedBytes) {
    ScratchDir dir;
    // The closing brace already lies past the scanned bytes, so the picture is found without the
    // document's end.
    writeFile(dir / "inside", documentEndingMemberAt(VelnaroFile::scanBytes));
    writeFile(dir / "across", documentEndingMemberAt(VelnaroFile::scanBytes + 1));
    EXPECT_TRUE(previewOf(dir / "inside"));
    EXPECT_FALSE(previewOf(dir / "across"));
}

TEST(PreviewFile, SizeLimitIsCheckedBeforeReading) {
    // Sparse files: only the document at their start takes room on disk.
    ScratchDir dir;
    writeFile(dir / "largest", documentWith(member));
    writeFile(dir / "too-large", documentWith(member));
    growTo(dir / "largest", VelnaroFile::maxFileBytes);
    // The member is still at the start of the file, so the extra byte of length alone causes the
    // refusal.
    growTo(dir / "too-large", VelnaroFile::maxFileBytes + 1);
    EXPECT_TRUE(previewOf(dir / "largest"));
    EXPECT_FALSE(previewOf(dir / "too-large"));
}

}  // namespace
