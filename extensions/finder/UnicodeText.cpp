/*
 * Converts between UTF-8 and UTF-16, lower-cases text and counts grapheme clusters through ICU.
 * Input sizes are checked against ICU's int32_t lengths first, and a size that does not fit or an
 * ICU error comes back as an empty optional. Lower-casing goes by way of UTF-16: the text is
 * converted, mapped and converted back, and a failure at any of the three steps ends it.
 */
#include "UnicodeText.h"

#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <climits>
#include <memory>

namespace UnicodeText {
namespace {

// ICU takes int32_t lengths; longer texts are refused rather than cut.
std::optional<int32_t> icuLength(std::size_t size)
{
    if (size > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    return static_cast<int32_t>(size);
}

struct BreakIteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

// Runs an ICU conversion twice: once to learn the output's length, once to fill it.
// CONVERT(destination, capacity, status) gives the full output length.
template <class Text, class Convert>
std::optional<Text> preflighted(Convert convert)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = convert(nullptr, 0, &status);
    // The sizing call has no room to write, so U_BUFFER_OVERFLOW_ERROR is its normal outcome;
    // other failures, such as ill-formed input, end here.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    Text out(static_cast<std::size_t>(needed), typename Text::value_type{});
    // ICU functions return at once when handed a failing status, so the overflow must be cleared
    // before the second call.
    status = U_ZERO_ERROR;
    // The buffer has no room for a terminating NUL; ICU reports that as a warning, which U_FAILURE
    // does not count.
    convert(out.data(), needed, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::u16string> utf16(std::string_view utf8)
{
    auto length = icuLength(utf8.size());
    if (!length) return std::nullopt;
    return preflighted<std::u16string>([&](UChar* destination, int32_t capacity, UErrorCode* status) {
        int32_t needed = 0;
        u_strFromUTF8(destination, capacity, &needed, utf8.data(), *length, status);
        return needed;
    });
}

std::optional<std::string> utf8(std::u16string_view utf16)
{
    auto length = icuLength(utf16.size());
    if (!length) return std::nullopt;
    return preflighted<std::string>([&](char* destination, int32_t capacity, UErrorCode* status) {
        int32_t needed = 0;
        u_strToUTF8(destination, capacity, &needed, utf16.data(), *length, status);
        return needed;
    });
}

std::optional<std::string> lowerCased(std::string_view text)
{
    auto source = utf16(text);
    if (!source) return std::nullopt;
    auto lower = preflighted<std::u16string>([&](UChar* destination, int32_t capacity, UErrorCode* status) {
        return u_strToLower(destination, capacity, source->data(), static_cast<int32_t>(source->size()), "",
                            status);
    });
    if (!lower) return std::nullopt;
    return utf8(*lower);
}

std::optional<std::size_t> graphemeCount(std::u16string_view text)
{
    auto length = icuLength(text.size());
    if (!length) return std::nullopt;
    if (*length == 0) return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakIteratorClose> iterator(
        ubrk_open(UBRK_CHARACTER, "", text.data(), *length, &status));
    if (U_FAILURE(status) || !iterator) return std::nullopt;
    std::size_t count = 0;
    // Each boundary after the first closes one cluster: "e" followed by U+0301 has boundaries at 0
    // and 2 and counts as 1.
    ubrk_first(iterator.get());
    while (ubrk_next(iterator.get()) != UBRK_DONE) ++count;
    return count;
}

}  // namespace UnicodeText
