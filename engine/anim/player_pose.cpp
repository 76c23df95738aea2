// The pose half of the player: sampling clips onto the rig, cross-fades, layers and root motion.
#include "engine/anim/player.h"

#include <algorithm>
#include <cmath>

namespace silk {

namespace {
// Upper bound on the whole loops rootMotionOf adds up for one step, so a huge step over a very
// short clip cannot stall the update; loops beyond it contribute no motion.
constexpr int kMaxPassesPerStep = 1000;

// Maps play time to a sample time inside the clip. With a length of 2, a looping time of 5 gives 1
// and -0.5 gives 1.5, while a non-looping 5 holds at 2.
float clipTime(const Clip& clip, bool loops, float time) {
    if (!loops) return clamp(time, 0.0f, clip.length);
    float t = std::fmod(time, clip.length);
    return t < 0 ? t + clip.length : t;
}

// Composes "first a, then b", each expressed in the frame where it starts.
RootMotion then(const RootMotion& a, const RootMotion& b) {
    // `b` is measured in the frame `a` ends in, so its position is turned by `a` first.
    // Normalizing keeps rounding error from growing when many loops are chained.
    return {a.position + a.rotation * b.position, (a.rotation * b.rotation).normalized()};
}
}  // namespace

// Resolves bone names once per clip and caches the result by clip address. `keep` holds the clip
// alive, so that address cannot come to mean a different clip while the entry exists.
const AnimationPlayer::Binding& AnimationPlayer::bind(const std::shared_ptr<const Clip>& clip) {
    auto it = bindings_.find(clip.get());
    if (it != bindings_.end()) return it->second;
    Binding b;
    b.keep = clip;
    for (const Track& t : clip->tracks) {
        int bone = rig_->boneIndex(t.bone);
        if (bone < 0) {
            warnOnce("bone:" + clip->name + ":" + t.bone,
                     "clip '" + clip->name + "' moves bone '" + t.bone + "' that rig '" + rig_->name + "' lacks");
        }
        // Missing bones are stored as -1 instead of skipped, because callers index `bones` and
        // `clip.tracks` with the same number.
        b.bones.push_back(bone);
    }
    return bindings_.emplace(clip.get(), std::move(b)).first->second;
}

// Takes unwrapped times and returns the motion in the frame the root has at `t0`. Bone 0 is the
// root; if several tracks name it, the last one counts.
RootMotion AnimationPlayer::rootMotionOf(const Clip& clip, const Binding& b, bool loops, float t0, float t1) const {
    const Track* root = nullptr;
    for (size_t i = 0; i < b.bones.size(); ++i) {
        if (b.bones[i] == 0) root = &clip.tracks[i];
    }
    if (!root || t1 <= t0) return {};
    // Track rotations are relative to the bind rotation, so it is needed to find the root's real
    // facing. The bind position would cancel out in `p1 - p0`.
    Quaternion bindRotation = bind_.empty() ? Quaternion::identity() : bind_[0].rotation;
    auto segment = [&](float a, float z) {
        Vector3 p0 = clip.position(*root, a), p1 = clip.position(*root, z);
        Quaternion r0 = bindRotation * clip.rotation(*root, a), r1 = bindRotation * clip.rotation(*root, z);
        Quaternion inv0 = Quaternion::inverse(r0);
        return RootMotion{inv0 * ((p1 - p0) * rig_->motionScale), (inv0 * r1).normalized()};
    };
    // Clamping both ends means a step past the end of a non-looping clip adds only what was left
    // of it.
    if (!loops) return segment(clamp(t0, 0.0f, clip.length), clamp(t1, 0.0f, clip.length));
    float length = clip.length;
    long k0 = static_cast<long>(std::floor(t0 / length)), k1 = static_cast<long>(std::floor(t1 / length));
    float a = t0 - static_cast<float>(k0) * length, z = t1 - static_cast<float>(k1) * length;
    if (k0 == k1) return segment(a, z);
    // With length 2, a step from 1.5 to 4.5 has k0 = 0 and k1 = 2: it joins 1.5 to 2, one whole
    // loop, then 0 to 0.5. Sampling just the two ends would lose the distance covered at each
    // wrap.
    RootMotion total = segment(a, length);
    RootMotion whole = segment(0, length);
    for (long k = k0 + 1; k < k1 && k - k0 <= kMaxPassesPerStep; ++k) total = then(total, whole);
    return then(total, segment(0, z));
}

// Writes only the channels the clip has tracks for, so whatever `pose` held before shows through
// elsewhere. An empty state leaves it untouched.
void AnimationPlayer::apply(int layer, const Play& play, Pose& pose) {
    const auto& clip = clipOf(layer, play.state);
    if (!clip) return;
    const AnimState& s = controller_->layers[layer].states[play.state];
    bool additive = controller_->layers[layer].blend == LayerBlend::Additive;
    float t = clipTime(*clip, s.loops(), play.time);
    const Binding& b = bind(clip);
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        int bone = b.bones[i];
        // With root motion on, the root's movement goes to the object instead of the bone.
        if (bone < 0 || (bone == 0 && rootMotion_)) continue;
        const Track& track = clip->tracks[i];
        BoneLocal& out = pose[bone];
        if (additive) {
            // Additive clips move relative to their own first frame.
            if (!track.position.empty()) {
                out.position += (clip->position(track, t) - clip->position(track, 0)) * rig_->motionScale;
            }
            if (!track.rotation.empty()) {
                Quaternion delta = Quaternion::inverse(clip->rotation(track, 0)) * clip->rotation(track, t);
                out.rotation = (out.rotation * delta).normalized();
            }
        } else {
            if (!track.position.empty()) {
                // Keys are offsets from the bind pose, so this replaces the value from lower
                // layers instead of adding to it.
                out.position = bind_[bone].position + clip->position(track, t) * rig_->motionScale;
            }
            if (!track.rotation.empty()) out.rotation = (bind_[bone].rotation * clip->rotation(track, t)).normalized();
        }
    }
}

// Runs through the layers in order, each starting from the pose built so far. It reads the root
// deltas already stored in the plays and does not advance time.
void AnimationPlayer::evaluate() {
    pose_ = bind_;
    rootDelta_ = {};
    for (int li = 0; li < layerCount(); ++li) {
        LayerRun& run = layers_[li];
        if (run.cur.state < 0) continue;
        bool additive = controller_->layers[li].blend == LayerBlend::Additive;
        // Like bones, root motion a state's clip does not have shows through from the layers below.
        // Scratch poses are members so their storage is reused frame after frame.
        Pose& result = scratchResult_;
        result = pose_;
        apply(li, run.cur, result);
        bool movesRoot = run.cur.hasRoot;
        RootMotion motion = run.cur.hasRoot ? run.cur.delta : rootDelta_;
        if (run.fading) {
            Pose& from = scratchFrom_;
            from = pose_;
            RootMotion fromMotion = rootDelta_;
            // A frozen source has a pose but no motion of its own, so the fade starts from the
            // root motion of the layers below.
            if (run.srcFrozen) {
                from = run.frozen;
            } else {
                apply(li, run.src, from);
                if (run.src.hasRoot) fromMotion = run.src.delta;
                movesRoot = movesRoot || run.src.hasRoot;
            }
            // A fade of no duration counts as finished, which also avoids dividing by zero. 0.1 s
            // into a 0.4 s fade gives a weight of 0.25 for the destination.
            float w = run.fadeDuration > 0 ? clamp01(run.fadeTime / run.fadeDuration) : 1.0f;
            for (size_t b = 0; b < result.size(); ++b) result[b] = blend(from[b], result[b], w);
            motion = blend(fromMotion, motion, w);
        }
        run.lastResult = result;
        float weight = run.weight;
        for (size_t b = 0; b < result.size(); ++b) {
            // Full weight copies the result directly; lower weights mix it with the layers below,
            // and bones outside the mask keep their pose.
            if (run.mask[b]) pose_[b] = weight >= 1.0f ? result[b] : blend(pose_[b], result[b], weight);
        }
        if (rootMotion_ && movesRoot && !run.mask.empty() && run.mask[0]) {
            if (additive) {
                // An additive layer's own motion is what it adds; a state without any adds nothing.
                RootMotion own = run.cur.hasRoot ? run.cur.delta : RootMotion{};
                if (run.fading && !run.srcFrozen) {
                    RootMotion before = run.src.hasRoot ? run.src.delta : RootMotion{};
                    own = blend(before, own, clamp01(run.fadeTime / run.fadeDuration));
                }
                // Blending from no motion scales the layer's share: at weight 0.5, a move of 0.2
                // adds 0.1.
                rootDelta_ = then(rootDelta_, blend(RootMotion{}, own, weight));
            } else {
                rootDelta_ = blend(rootDelta_, motion, weight);
            }
        }
    }
}

}  // namespace silk
