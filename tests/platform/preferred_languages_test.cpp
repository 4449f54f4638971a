/*
 * Checks how preferredLanguages derives language tags from the locale environment. Each case sets
 * four variables and compares the whole ordered list. The first nonempty one decides, in the order
 * LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and only LANGUAGE is shown holding several entries.
 */
#include "foundation/preferred_languages.h"

#include "scratch.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::ScopedEnv;
using Languages = std::vector<std::string>;

TEST(PreferredLanguages, FromTheLocaleEnvironment) {
    struct Case {
        std::optional<std::string> language, all, messages, lang;
        Languages expected;
    };
    const std::nullopt_t none = std::nullopt;
    // Encoding and modifier are cut off and the underscore becomes a hyphen; C and POSIX mean
    // English. Empty entries are dropped, so "pt_BR::C" gives pt-BR, en. A lone ":" still counts
    // as set: it yields en and LANG is not consulted.
    const Case cases[] = {
        {none, none, none, "es_ES.UTF-8", {"es-ES"}},
        {none, none, none, "de_AT.ISO-8859-1@euro", {"de-AT"}},
        {none, none, none, "C", {"en"}},
        {none, none, none, "POSIX", {"en"}},
        {none, none, none, "C.UTF-8", {"en"}},
        {none, none, none, none, {"en"}},
        {"", "", "", "", {"en"}},
        {"es_MX:en_US:fr", none, none, "de_DE.UTF-8", {"es-MX", "en-US", "fr"}},
        {"pt_BR::C", none, none, none, {"pt-BR", "en"}},
        {":", none, none, "es_ES", {"en"}},
        {"", "ca_ES.UTF-8", "es_ES", "en_US", {"ca-ES"}},
        {none, "", "es_419.UTF-8", "en_US", {"es-419"}},
        {none, none, "", "sr_RS@latin", {"sr-RS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language.value_or("-") + "|" + c.all.value_or("-") + "|" + c.messages.value_or("-") + "|" +
                     c.lang.value_or("-"));
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv messages("LC_MESSAGES", c.messages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(preferredLanguages(), c.expected);
    }
}

}  // namespace
}  // namespace platform
