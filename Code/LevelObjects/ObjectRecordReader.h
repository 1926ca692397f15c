#pragma once
// The fields of one line of the rooms file, handed out one at a time to the record readers of the
// level-object kinds. A field that is missing or is not a number where one is wanted marks the reader
// failed: the values read from then on are 0, and the record must be dropped.

#include <string>
#include <vector>

class ObjectRecordReader {
public:
    explicit ObjectRecordReader(std::vector<std::string> fields, size_t firstField = 0)
        : m_vFields(std::move(fields)), m_nNext(firstField) {}

    // The next field as it stands ("" once failed or past the end, which fails the reader).
    std::string ReadText();
    // No number of a room record comes near this: rooms are 320 wide and a few thousand tall, and
    // speeds, angles and kinds are small. A bigger one would overflow the whole numbers it becomes, or
    // make an object so long that laying out its sections takes seconds and gigabytes.
    static constexpr double kLargestNumber = 10000;

    // A decimal number written in full ("12", "-3.5") of at most kLargestNumber either way; anything
    // else fails the reader.
    double ReadNumber();
    // True only for "1".
    bool ReadFlag();
    void SkipFields(int count);

    bool Failed() const { return m_bFailed; }
    // What went wrong first, for the loader's one report.
    const std::string& GetFailure() const { return m_sFailure; }
    void Fail(const std::string& why);
    // Index of the next field to be read.
    size_t GetPosition() const { return m_nNext; }

private:
    std::vector<std::string> m_vFields;
    size_t m_nNext;
    bool m_bFailed = false;
    std::string m_sFailure;
};
