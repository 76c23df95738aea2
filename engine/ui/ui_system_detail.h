#pragma once
// The UI system's own bookkeeping types, shared by its source files.

#include "engine/ui/ui_system.h"

namespace silk::ui {

// What an element inherits from the one above it while the tree is walked.
struct UiSystem::Context {
    Vector2 size, pivot{0.5f, 0.5f};  // the parent's rect
    Vector2 origin, axisX{1, 0}, axisY{0, 1};
    bool world = false;               // world-space canvas: the 3D frame below counts
    Vector3 origin3, axisX3, axisY3;
    float alpha = 1;
    bool interactable = true, raycasts = true;
    bool clipped = false;
    Rect clip;
    Canvas* canvas = nullptr;

    // What the children of a laid-out element inherit from it.
    template <class Node> void inherit(const Node& n) {
        size = n.size;
        pivot = n.pivot;
        origin = n.origin;
        axisX = n.axisX;
        axisY = n.axisY;
        alpha = n.alpha;
        interactable = n.interactable;
        raycasts = n.raycasts;
    }
};

// A canvas to lay out as a draw group of its own: a root, or a nested one that sorts itself.
struct UiSystem::Pending {
    Canvas* canvas = nullptr;
    bool root = true;
    Context parent;  // for a nested one
};

struct UiSystem::Group {
    Canvas* canvas = nullptr;
    int first = 0, end = 0;
    bool world = false;
    int order = 0, sequence = 0;
};

struct UiSystem::Finger {
    bool down = false;
    Ref<Component> press, drag;
    PointerHandler* pressHandler = nullptr;
    PointerHandler* dragHandler = nullptr;
    Ref<GameObject> hit;
    Vector2 pressPosition, last;
    bool dragging = false, clickable = false;
    float threshold = 0;
    float pixelsPerUnit = 1;
};

}  // namespace silk::ui
