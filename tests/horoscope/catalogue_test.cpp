/*
 * Pins the sign table down to its bytes and checks the lookup by row position. The expected texts
 * are written as UTF-8 escapes, so they do not depend on how this source is encoded.
 */
#include "horoscope/catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace horoscope {
namespace {

TEST(SignCatalogue, HoldsTheTwoSignsByteForByte) {
  ASSERT_EQ(SignCatalogue().size(), 2u);
  const SignEntry& dragon = SignCatalogue()[0];
  const SignEntry& snake = SignCatalogue()[1];
  EXPECT_EQ(dragon.list_text,
            "\xD0\x93\xD0\xBE\xD0\xB4 \xD0\x94\xD1\x80\xD0\xB0\xD0\xBA\xD0\xBE"
            "\xD0\xBD\xD0\xB0");
  EXPECT_EQ(snake.list_text, "\xD0\x93\xD0\xBE\xD0\xB4 \xD0\x97\xD0\xBC\xD0\xB5\xD0\xB8");
  EXPECT_EQ(dragon.years_text, "\xD0\x93\xD0\xBE\xD0\xB4\xD0\xB0: 1964,1976,1988,2000.");
  EXPECT_EQ(snake.years_text, "\xD0\x93\xD0\xBE\xD0\xB4\xD0\xB0: 1965,1977,1989,2001.");
  // Thirty bytes, not characters: four Cyrillic letters at two bytes each, colon and space, then
  // twenty for the years, commas and full stop.
  EXPECT_EQ(dragon.years_text.size(), 30u);
  EXPECT_EQ(snake.years_text.size(), 30u);
  EXPECT_EQ(dragon.picture_file, "1.jpg");
  EXPECT_EQ(snake.picture_file, "2.jpg");
  // One carriage return, no line feed, and the trailing space kept.
  EXPECT_EQ(dragon.description_text,
            "\xD0\x94\xD1\x80\xD0\xB0\xD0\xBA\xD0\xBE\xD0\xBD-\xD0\xB2\xD0\xB2\xD0\xB5\xD1\x81\xD1"
            "\x82\xD0\xB8 \xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\r\xD0\x92\xD0\xB2\xD0\xB5\xD1"
            "\x81\xD1\x82\xD0\xB8 \xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 ");
  EXPECT_EQ(snake.description_text,
            "\xD0\x97\xD0\xBC\xD0\xB5\xD1\x8F-\xD0\xB2\xD0\xB2\xD0\xB5\xD1\x81\xD1\x82\xD0\xB8 "
            "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\r\xD0\x92\xD0\xB2\xD0\xB5\xD1\x81\xD1\x82\xD0"
            "\xB8 \xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 ");
  // 28 Cyrillic letters make 56 bytes; the hyphen, three spaces and the carriage return add 5. The
  // Snake's name is two letters shorter, hence 57.
  EXPECT_EQ(dragon.description_text.size(), 61u);
  EXPECT_EQ(snake.description_text.size(), 57u);
}

TEST(SignCatalogue, FindsRowsByPositionOnly) {
  EXPECT_EQ(FindSign(0), &SignCatalogue()[0]);
  EXPECT_EQ(FindSign(1), &SignCatalogue()[1]);
  // -1 matters most: it is the list's index while nothing is selected.
  for (int position : {-1, 2, 3, -2, 1000, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(FindSign(position), nullptr) << position;
  }
}

}  // namespace
}  // namespace horoscope
