// The rooms file as any file on disk might hold it: the reader either gives templates whose objects
// lines a load walks exactly, or refuses the file with one message naming its line and field; it never
// crashes, hangs or reads past a line. Inputs of odd length are read as a test room file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Code/LevelLoading/RoomsFile.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A few rooms' worth: longer files only repeat their lines.
    const std::optional<std::string> text = FuzzText(data, size, 16384);
    if (!text) {
        return 0;
    }
    const RoomsFile::Form form = size % 2 == 1 ? RoomsFile::TEST_ROOM_FILE : RoomsFile::ROOMS_FILE;
    const RoomsFile::Contents contents = RoomsFile::Read(*text, "fuzz.dat", form);
    // A bad file gives its error and nothing else.
    if (!contents.error.empty() && !contents.templates.empty()) {
        __builtin_trap();
    }
    if (contents.templates.size() != contents.categoryLines.size()) {
        __builtin_trap();
    }
    for (const auto& roomTemplate : contents.templates) {
        if (!RoomsFile::CheckGroupsAndObjects(roomTemplate->_m_sGroupsAndObjectsString,
                                              roomTemplate->_m_dHeight)
                 .empty()) {
            __builtin_trap();  // a template the reader accepted has an objects line a load would misread
        }
    }
    return 0;
}
