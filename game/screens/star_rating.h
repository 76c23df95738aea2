#pragma once
// The star rating every screen shows next to a skin: up to five star objects, the children of a
// holder, all at one height, spread out from the middle (the middle star first for odd counts). Any
// count outside 1..5 shows no star.

namespace silk {
class GameObject;
}

namespace star_rating {

inline constexpr int kMaxStars = 5;
inline constexpr float kHeight = 121.0f;

// Where star `index` of a rating of `count` stands (x); 0 outside the table.
float x(int count, int index);

// Hides the holder's first five children, then shows and places the first `count` of them.
void show(silk::GameObject* holder, int count);

}  // namespace star_rating
