#pragma once
// Tweens of UI values, on the world's tween system: each belongs to the element's game object, so it
// dies with it and tweens::complete / kill on its transform reach it.
//
//   ui::tweenSize(*mask, {2400, 2400}, 0.5f);
//   ui::tweenFill(*bar, 1 - progress, 1.0f).onUpdate([=] { label->setText(percent(bar)); });

#include "engine/tween/tweens.h"

namespace silk::ui {

class RectTransform;
class Image;
class CanvasGroup;
class Graphic;

// The size delta.
Tween tweenSize(RectTransform& rect, Vector2 to, float duration);
Tween tweenAnchoredPosition(RectTransform& rect, Vector2 to, float duration);
Tween tweenFill(Image& image, float to, float duration);
Tween tweenAlpha(CanvasGroup& group, float to, float duration);
// The colour's opacity, keeping the colour.
Tween tweenAlpha(Graphic& graphic, float to, float duration);

}  // namespace silk::ui
