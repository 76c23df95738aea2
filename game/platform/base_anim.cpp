#include "game/platform/base_anim.h"

SILK_COMPONENT(BaseAnim);

void BaseAnim::describe(silk::Describe<BaseAnim>& d) {
    d.field("Curve", &BaseAnim::Curve);
    d.field("PlayOnAwake", &BaseAnim::PlayOnAwake);
    d.field("mIsPlaying", &BaseAnim::mIsPlaying);
    // Registered through the base, so a derived effect's own Play and Stop answer these names.
    d.op("Play", &BaseAnim::Play);
    d.op("Stop", &BaseAnim::Stop);
}
