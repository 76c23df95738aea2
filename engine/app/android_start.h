#pragma once
// Where a phone keeps the game's files. The APK's assets can only be read one named file at a time
// (SDL's Android file I/O): no folder can be listed and no path handed to a reader that opens files
// itself, as the animation library and the scene loader do. So the first start after an install or
// an update copies every file the APK lists in silk_assets.list (android/app/build.gradle writes it)
// into the app's internal storage, and the game reads its assets from there like from any folder.
// The listing's reader is compiled everywhere (tests read it); the rest only for Android.

#include <string>
#include <vector>

namespace silk::android_start {

// The listing is one "path<TAB>bytes<TAB>stamp" line a file; false with the reason for a line that
// is not one, or a path that could leave the folder (absolute, or with a ".." part).
struct ListedFile {
    std::string path;
    long long bytes = 0;
};
bool parseListing(const std::string& text, std::vector<ListedFile>& out, std::string& error);

// The data folder in internal storage, and the assets copied beside it (skipped when the copy there
// is of this very listing); sets both folders for the run. False, with the reason in the log, when
// the assets cannot be copied: the game would only show errors then.
bool prepareStorage();

// The font file the unpacked assets carry (the desktop's default is a Debian path).
std::string fontPath();

}  // namespace silk::android_start
