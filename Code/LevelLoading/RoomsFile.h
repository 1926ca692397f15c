#pragma once
// The rooms file: text lines split into fields at runs of the byte 0x86, a header line with the
// version, then three lines per room template. The whole file is checked when it is read, so that a
// bad file is refused with one message naming file, line and field, and never misread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/ObjectRecordReader.h"

// Reads the fields of one line through the object record reader, with the range checks of the rooms
// file. The first failure wins and is told with its field, counted from 1.
class RoomsFileLineReader {
public:
    explicit RoomsFileLineReader(std::string_view line);

    ObjectRecordReader& GetRecordReader() { return m_Reader; }
    // What the next records belong to, for the message when one of them fails.
    void SetContext(std::string context) { m_sContext = std::move(context); }

    std::string ReadText(std::string_view what);
    double ReadNumberIn(std::string_view what, double lowest, double highest);
    int ReadWholeIn(std::string_view what, int lowest, int highest);
    // Only "0" and "1" are flags here.
    bool ReadFlag(std::string_view what);
    // A count of records, each at least that many fields long, so that a count the line cannot hold
    // is told as such and never walked.
    int ReadCount(std::string_view what, int fieldsEach);
    void ExpectEnd(std::string_view what);

    // The field that many places after the next one, if the line has it.
    const std::string* PeekField(size_t ahead) const;
    // The field at that index from 0, if the line has it.
    const std::string* GetField(size_t index) const;
    size_t GetPosition() const { return m_Reader.GetPosition(); }
    size_t GetFieldCount() const { return m_vFields.size(); }

    bool Failed() const { return m_Reader.Failed() || !m_sError.empty(); }
    // "field N: why", or "" while nothing failed.
    std::string GetFailure() const;
    void Fail(size_t field, std::string why);
    // Names what was being read when the record reader failed inside a record routine.
    void NoteReaderFailure(std::string_view what);

private:
    std::vector<std::string> m_vFields;
    ObjectRecordReader m_Reader;
    std::string m_sContext;
    std::string m_sError;
    size_t m_nErrorField = 0;
    std::string m_sFailureContext;
};

class RoomsFile {
public:
    static constexpr unsigned char kFieldSeparator = 0x86;
    static constexpr unsigned char kNameLineBreak = 0x87;
    // Beyond these no value belongs to any room: a screen's width either side of the room's 320, a
    // screen's height below its bottom or above its top.
    static constexpr double kMaxRoomHeight = 10000;
    static constexpr double kLowestObjectX = -320;
    static constexpr double kHighestObjectX = 640;
    static constexpr double kObjectYMargin = 480;

    enum Form { ROOMS_FILE, TEST_ROOM_FILE };

    struct Contents {
        std::vector<std::unique_ptr<RoomTemplate>> templates;  // in file order
        std::vector<int> categoryLines;                        // the line of each template's category line
        std::string error;  // "file:line: field N: why"; "" when the file read whole
    };

    // The fields of one line: maximal runs of bytes other than 0x86, after a trailing CR is dropped.
    static std::vector<std::string> SplitLine(std::string_view line);
    // Decimal number text in the C locale's form, whole or with a fraction, possibly negative.
    static std::optional<double> ParseNumber(std::string_view text);

    // The rooms file's bytes (or a test room's, which has no header line and one template). A bad file
    // gives no templates and the error.
    static Contents Read(std::string_view bytes, const std::string& fileName, Form form = ROOMS_FILE);

    // Walks an objects line as a load that skips everything would, checking every field; "" when it
    // consumes the line exactly.
    static std::string CheckGroupsAndObjects(std::string_view line, double roomHeight);
};
