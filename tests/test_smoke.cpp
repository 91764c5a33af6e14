/*
 * Checks that a small memory bitmap is created with 16-bit colour depth.
 */
#include "tests/support/AllegroFixture.h"

class Humo : public AllegroTest {};

TEST_F(Humo, MemoryBitmapIn16Bit) {
    BITMAP* b = create_bitmap(8, 8);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(16, bitmap_color_depth(b));
    destroy_bitmap(b);
}
