// The shared animation library read ahead on a worker: the same library as a read at first use, its
// problems logged only when it is used, a read started for another asset folder thrown away, and the
// library read again when the folder changes.
#include <gtest/gtest.h>

#include "engine/anim/animators.h"
#include "engine/core/log.h"
#include "engine/data/assets.h"

namespace silk {
namespace {

TEST(SharedAnimationLibrary, AReadAheadForAnotherFolderIsThrownAwayUnheard) {
    log::setEcho(false);
    const std::string real = assets::directory();
    // A folder with no animation at all: its read would report every kind missing.
    assets::setDirectory(std::string(SILK_FIXTURE_DIR) + "/broken_scene_switch");
    log::Capture capture;
    Animators::preloadSharedLibrary();
    assets::setDirectory(real);
    const AnimationLibrary& shared = *Animators::sharedLibrary();
    EXPECT_FALSE(capture.contains("folder missing"));

    AnimationLibrary fresh;
    EXPECT_TRUE(fresh.loadAll(real));
    EXPECT_FALSE(shared.clipNames().empty());
    EXPECT_EQ(shared.rigNames(), fresh.rigNames());
    EXPECT_EQ(shared.clipNames(), fresh.clipNames());
    EXPECT_EQ(shared.controllerNames(), fresh.controllerNames());
    EXPECT_EQ(shared.overrideNames(), fresh.overrideNames());
    log::setEcho(true);
}

TEST(SharedAnimationLibrary, ReadAheadItIsTheLibraryOfTheAssetFolder) {
    log::setEcho(false);
    Animators::preloadSharedLibrary();
    const AnimationLibrary& shared = *Animators::sharedLibrary();
    AnimationLibrary fresh;
    EXPECT_TRUE(fresh.loadAll(assets::directory()));
    EXPECT_EQ(shared.clipNames(), fresh.clipNames());
    EXPECT_EQ(shared.controllerNames(), fresh.controllerNames());
    log::setEcho(true);
}

TEST(SharedAnimationLibrary, IsReadAgainForAnotherFolder) {
    log::setEcho(false);
    const std::string real = assets::directory();
    ASSERT_FALSE(Animators::sharedLibrary()->clipNames().empty());
    // A folder with no animation at all.
    assets::setDirectory(std::string(SILK_FIXTURE_DIR) + "/broken_scene_switch");
    EXPECT_TRUE(Animators::sharedLibrary()->clipNames().empty());
    assets::setDirectory(real);
    EXPECT_FALSE(Animators::sharedLibrary()->clipNames().empty());
    log::setEcho(true);
}

}  // namespace
}  // namespace silk
