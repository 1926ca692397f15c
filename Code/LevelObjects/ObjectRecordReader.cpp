/*
 * Hands out the fields in order through ReadText, on which numbers, flags and skips build. The
 * first failure sticks: Fail keeps that message alone, and later reads give empty text or 0
 * without moving on, so a loader can read a whole record and check Failed once.
 */
#include "Code/LevelObjects/ObjectRecordReader.h"

#include <charconv>
#include <cmath>

#include "Code/StandardLibExtensions/StringExtensions.h"

void ObjectRecordReader::Fail(const std::string& why) {
    if (!m_bFailed) {
        m_bFailed = true;
        m_sFailure = why + " at field " + std::to_string(m_nNext);
    }
}

std::string ObjectRecordReader::ReadText() {
    if (m_bFailed) {
        return {};
    }
    if (m_nNext >= m_vFields.size()) {
        Fail("missing field");
        return {};
    }
    return m_vFields[m_nNext++];
}

double ObjectRecordReader::ReadNumber() {
    const std::string text = ReadText();
    if (m_bFailed) {
        return 0;
    }
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes no leading '+', which the rooms file never writes.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        // ReadText has already moved on, so this steps back to make the message name the bad
        // field: reading index 3 leaves 4, reported as 3.
        --m_nNext;
        Fail("not a number: \"" + text + "\"");
        return 0;
    }
    if (std::fabs(value) > kLargestNumber) {
        --m_nNext;
        Fail("out of range: \"" + text + "\"");
        return 0;
    }
    return value;
}

bool ObjectRecordReader::ReadFlag() {
    return tobool(ReadText());
}

void ObjectRecordReader::SkipFields(int count) {
    for (int i = 0; i < count; ++i) {
        ReadText();
    }
}
