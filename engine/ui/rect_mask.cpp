#include "engine/ui/rect_mask.h"

namespace silk::ui {

SILK_COMPONENT(RectMask);

}  // namespace silk::ui
