// Room object records as any rooms file might hold them: a record either makes its object or fails
// the reader with a report, never crashes or runs away, and skipping a record that loads passes
// exactly the fields that loading read.
//
// Input: the fields of one record, separated by commas or white space. A first field "mover" reads a
// mover's record instead. Inputs of odd length load the objects' visuals too.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "FuzzInput.h"
#include "GameHarness.h"

namespace {

std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::string field;
    bool inField = false;
    for (const char c : text) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inField || c == ',') {
                fields.push_back(field);
            }
            field.clear();
            inField = false;
        } else {
            field += c;
            inField = true;
        }
    }
    if (inField) {
        fields.push_back(field);
    }
    return fields;
}

GameHarness& Game() {
    // One game for the whole run: starting one per input would cost more than the record.
    static GameHarness* game = new GameHarness();
    return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A record has a handful of fields.
    const std::optional<std::string> text = FuzzText(data, size, 4096);
    if (!text) {
        return 0;
    }
    Game();
    const std::vector<std::string> fields = SplitFields(*text);
    if (!fields.empty() && fields[0] == "mover") {
        ObjectRecordReader reader(fields, 1);
        const std::unique_ptr<ObjectMover> mover = ObjectMover::Load(reader);
        ObjectRecordReader skipper(fields, 1);
        ObjectMover::Skip(skipper);
        if (mover && skipper.GetPosition() != reader.GetPosition()) {
            __builtin_trap();
        }
        return 0;
    }

    LevelObjectManager& objects = *LevelObjectManager::Instance;
    std::set<int> before;
    for (const LevelObject* o : objects.GetAllLevelObjects()) {
        before.insert(o->_m_nID);
    }
    ObjectRecordReader reader(fields);
    const std::optional<int> id =
        LevelObject::LoadObject(reader, 480, BackgroundManager::HOUSE, size % 2 == 1);
    if (!id && (!reader.Failed() || reader.GetFailure().empty())) {
        __builtin_trap();  // a record that makes nothing says why
    }
    if (id) {
        ObjectRecordReader skipper(fields);
        if (!LevelObject::SkipObject(skipper) || skipper.GetPosition() != reader.GetPosition()) {
            __builtin_trap();
        }
    }
    std::vector<int> made;
    for (const LevelObject* o : objects.GetAllLevelObjects()) {
        if (!before.count(o->_m_nID)) {
            made.push_back(o->_m_nID);
        }
    }
    for (const int madeId : made) {
        objects.FreeLevelObject(madeId);
    }
    return 0;
}
