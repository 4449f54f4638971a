/*
 * Calls the thumbnail and preview providers directly and checks the replies they hand to their
 * completion handlers. The two ask helpers capture a local by reference, so they rely on the
 * handler running before the call returns. Replies are drawn afterwards, a thumbnail into the
 * current graphics context and a preview into the context passed to it. Paths under /nonexistent
 * lead to the card, so those tests need no document.
 */
#include "PreviewProvider.h"
#include "ThumbnailProvider.h"
#include "foundation/class_registry.h"
#include "graphics/graphics_context.h"
#include "quicklook_fixtures.h"
#include "scratch.h"

#include <gtest/gtest.h>

namespace {

using namespace quicklook_test;
using platform::testing::ScratchDir;
using platform::testing::writeFile;

struct ThumbnailAnswer {
    int calls = 0;
    std::shared_ptr<platform::QLThumbnailReply> reply;
    std::optional<std::error_code> error;
};

ThumbnailAnswer askForThumbnail(const std::string& path, platform::Size maximum) {
    ThumbnailAnswer answer;
    // The provider is a temporary that is gone after this statement, so the reply must be drawable
    // without it.
    ThumbnailProvider().provideThumbnailForFileRequest(
        {platform::Url::fileURLWithPath(path), maximum, 1},
        [&](std::shared_ptr<platform::QLThumbnailReply> reply, std::optional<std::error_code> error) {
            ++answer.calls;
            answer.reply = std::move(reply);
            answer.error = error;
        });
    return answer;
}

std::shared_ptr<platform::QLPreviewReply> askForPreview(const std::string& path) {
    std::shared_ptr<platform::QLPreviewReply> answer;
    PreviewProvider().providePreviewForFileRequest(
        {platform::Url::fileURLWithPath(path)},
        [&](std::shared_ptr<platform::QLPreviewReply> reply, std::optional<std::error_code> error) {
            EXPECT_FALSE(error);
            // A reply already stored means that the handler has run before.
            EXPECT_FALSE(answer) << "answered twice";
            answer = std::move(reply);
        });
    return answer;
}

TEST(Providers, RegisteredByTheirPlainNames) {
    // The lookup goes by string, so the registered name has to stay the same as the one used here;
    // the cast confirms the type created.
    EXPECT_TRUE(std::dynamic_pointer_cast<ThumbnailProvider>(platform::createInstance("ThumbnailProvider")));
    EXPECT_TRUE(std::dynamic_pointer_cast<PreviewProvider>(platform::createInstance("PreviewProvider")));
}

TEST(Providers, ThumbnailDrawsOnlyIntoACurrentContext) {
    const auto answer = askForThumbnail("/nonexistent/Plan.velnaroboard", {256, 256});
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.error);
    ASSERT_TRUE(answer.reply);
    EXPECT_EQ(answer.reply->contextSize(), platform::Size(256, 192));

    // Guards the next check: a context left current by another test would let draw succeed.
    ASSERT_FALSE(platform::GraphicsContext::current());
    EXPECT_FALSE(answer.reply->draw());

    auto context = platform::BitmapContext::create(256, 192);
    ASSERT_TRUE(context);
    platform::GraphicsContext::setCurrent(platform::GraphicsContext::withBitmapContext(*context, false));
    EXPECT_TRUE(answer.reply->draw());
    // Cleared so that later tests do not find a context that belongs to this one.
    platform::GraphicsContext::setCurrent(nullptr);
    EXPECT_EQ(pixelAt(*context->makeImage(), 128, 100)[3], 255);
}

TEST(Providers, PreviewIsABitmapTitledWithTheName) {
    const auto reply = askForPreview("/nonexistent/Plan.v2.velnarostamp");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->isBitmap());
    EXPECT_EQ(reply->contextSize(), platform::Size(480, 360));
    EXPECT_EQ(reply->title(), "Plan.v2");
    auto context = platform::BitmapContext::create(480, 360);
    ASSERT_TRUE(context);
    EXPECT_TRUE(reply->draw(*context));
}

// The same path is asked for before and after its contents change. A remembered picture would
// still give 512 x 341, whereas the card gives 512 x 3 / 4 = 384.
TEST(Providers, EveryRequestReadsTheFileAgain) {
    ScratchDir dir;
    const std::string path = dir / "Plan.velnaroboard";
    writeFile(path, documentWith(previewMemberOf(solidPng(300, 200, {1, 2, 3, 255}))));
    EXPECT_EQ(askForThumbnail(path, {512, 512}).reply->contextSize(), platform::Size(512, 341));
    EXPECT_EQ(askForPreview(path)->contextSize(), platform::Size(300, 200));
    writeFile(path, "{}");
    EXPECT_EQ(askForThumbnail(path, {512, 512}).reply->contextSize(), platform::Size(512, 384));
    EXPECT_EQ(askForPreview(path)->contextSize(), platform::Size(480, 360));
}

}  // namespace
