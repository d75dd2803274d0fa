// The front end's copies of named archive bitmaps: names cut to 11
// characters and looked up without case, a miss logged once, and the
// cache's 200 entries after which a bitmap is still given with its key.
#include <gtest/gtest.h>

#include <string>

#include "engine/2d/gr.h"
#include "engine/frontend/feframe.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/fixture_game.h"

namespace {

TEST(FeEgg, NamesCacheAndMisses)
{
    ScratchCwd cwd("feegg");
    fixture_game_start();
    fe_frame_reset();
    Test_log.clear();
    Zol_log_sink = test_log_sink;
    int key = 0;
    bitmap *b = fe_egg_bitmap("BTN1ULC", &key);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(key, 255) << "a transparent archive bitmap";
    EXPECT_EQ(b->bm_w, 16);
    EXPECT_EQ(fe_egg_bitmap("btn1ulc", &key), b) << "cached";
    EXPECT_EQ(fe_egg_bitmap("wall01", &key)->bm_w, 64);
    EXPECT_EQ(key, -1);
    EXPECT_EQ(fe_egg_bitmap("btn1ulcXXXXXXX", &key), nullptr) << "the first 11 characters are another name";
    EXPECT_EQ(fe_egg_bitmap("btn1ulcxxxxQQQ", &key), nullptr);
    int misses = 0;
    for (const std::string &l : Test_log)
        misses += l == "Front end: no bitmap 'btn1ulcxxxx' in the archive";
    EXPECT_EQ(misses, 1) << "a miss is logged once a name";
    while (N_egg_cache < FE_EGG_CACHE)
        fe_egg_bitmap(("nothing" + std::to_string(N_egg_cache)).c_str(), nullptr);
    bitmap *a = fe_egg_bitmap("kob01", &key);
    bitmap *again = fe_egg_bitmap("kob01", &key);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, again) << "past the cache each call expands anew";
    EXPECT_EQ(N_egg_cache, FE_EGG_CACHE);
    Zol_log_sink = nullptr;
}

} // namespace
