/*
 * Checks the mapping between actions, their raw numbers and their words, and that the numbers
 * convert back to the same actions.
 */
#include "VelnaroAction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(VelnaroAction, RawValuesWordsAndOrder)
{
    struct Row {
        VelnaroAction action;
        std::int64_t rawValue;
        std::string_view word;
    };
    const Row rows[] = {
        {VelnaroAction::open, 1, "open"},
        {VelnaroAction::print, 2, "print"},
        {VelnaroAction::toPDF, 3, "to_pdf"},
        {VelnaroAction::toOffice, 4, "to_office"},
        {VelnaroAction::actions, 5, "actions"},
    };
    // A fatal check, because the loop below indexes allCases by the row count.
    ASSERT_EQ(VelnaroAction::allCases.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(VelnaroAction::allCases[i], rows[i].action);
        EXPECT_EQ(rows[i].action.rawValue(), rows[i].rawValue);
        EXPECT_EQ(rows[i].action.word(), rows[i].word);
        EXPECT_EQ(VelnaroAction::init(rows[i].rawValue), rows[i].action);
    }
}

TEST(VelnaroAction, OtherRawValuesGiveNoAction)
{
    // 0 and 6 lie just outside the valid range 1 to 5; the others are a negative number and the
    // type's two extremes.
    for (std::int64_t raw : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{6},
                             std::numeric_limits<std::int64_t>::max(),
                             std::numeric_limits<std::int64_t>::min()}) {
        EXPECT_EQ(VelnaroAction::init(raw), std::nullopt) << raw;
    }
}
