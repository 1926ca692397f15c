/*
 * Checks the list helpers and two text helpers by their exact results. Each list case runs a small
 * function that builds its own lists and turns the outcome into text, so results of different
 * kinds fit into one table and are compared as strings. The text helpers are checked directly,
 * with inputs close to the accepted ones that must not be taken for them.
 */
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Code/StandardLibExtensions/StringExtensions.h"
#include "Code/StandardLibExtensions/TableExtensions.h"

namespace {

using List = std::vector<int>;

// Goes through PrintValues, so the list cases also pin down its format of braces and commas. The
// output ends with a line break, which is removed to let two results stand on one line.
std::string Str(const List& list) {
    std::ostringstream out;
    table::PrintValues(list, out);
    std::string s = out.str();
    s.pop_back();  // the line break
    return s;
}
std::string Str(bool b) {
    return b ? "true" : "false";
}

}  // namespace

TEST(StandardLibExtensionsTable, ListOperations) {
    struct Case {
        const char* what;
        std::function<std::string()> run;
        const char* expected;
    };
    const Case cases[] = {
        {"RemoveValue takes the first match",
         [] {
             // Str runs only after the removal, so it shows the changed list. The second 3 stays.
             List l{3, 5, 3};
             const bool removed = table::RemoveValue(l, 3);
             return Str(l) + " " + Str(removed);
         },
         "{5, 3} true"},
        {"RemoveValue without a match",
         [] {
             List l{3, 5, 3};
             const bool removed = table::RemoveValue(l, 7);
             return Str(l) + " " + Str(removed);
         },
         "{3, 5, 3} false"},
        {"Union searches only a",
         [] {
             // The 2 is dropped because the first list has it. Both 3s are kept, since values
             // already taken over from the second list are not searched.
             return Str(table::Union(List{1, 2}, List{2, 3, 3}));
         },
         "{1, 2, 3, 3}"},
        {"RemoveDuplicates",
         [] {
             return Str(table::RemoveDuplicates(List{1, 2, 1, 3}));
         },
         "{1, 2, 3}"},
        {"Subtract",
         [] {
             // Both 2s go, not just the first, and the 9 that matches nothing has no effect.
             return Str(table::Subtract(List{1, 2, 3, 2}, List{2, 9}));
         },
         "{1, 3}"},
        {"SubtractInPlace with neighbours removed",
         [] {
             // Neighbouring matches are the hard case for removal in place: a loop that steps on
             // after erasing would skip the second 2.
             List l{2, 2, 1, 2, 3, 2};
             table::SubtractInPlace(l, List{2});
             return Str(l);
         },
         "{1, 3}"},
        {"Append and AppendInPlace",
         [] {
             // Append returns a new list, so a still has three values when it is printed after it.
             List a{1};
             table::AppendInPlace(a, List{2, 3});
             return Str(table::Append(a, List{4})) + " " + Str(a);
         },
         "{1, 2, 3, 4} {1, 2, 3}"},
        {"HasEqualValues counts repeats",
         [] {
             // The last argument asks for the same order as well. {1, 1, 2} and {1, 2, 2} have
             // equal length and the same distinct values, yet differ because the repeats are
             // counted. Lists of different length are never equal.
             return Str(table::HasEqualValues(List{1, 2, 2}, List{2, 1, 2}, false)) + " " +
                    Str(table::HasEqualValues(List{1, 2, 2}, List{2, 1, 2}, true)) + " " +
                    Str(table::HasEqualValues(List{1, 1, 2}, List{1, 2, 2}, false)) + " " +
                    Str(table::HasEqualValues(List{1, 1, 2}, List{1, 2, 2}, true)) + " " +
                    Str(table::HasEqualValues(List{1, 2}, List{1, 2, 2}, false));
         },
         "true false false false false"},
        {"GetValueIndex counts from 1",
         [] {
             // The digits are three answers in a row: 1 for the first of the two 4s, 2 for the 5,
             // and 0 for a value that is not there.
             const List l{4, 5, 4};
             return std::to_string(table::GetValueIndex(l, 4)) + std::to_string(table::GetValueIndex(l, 5)) +
                    std::to_string(table::GetValueIndex(l, 9));
         },
         "120"},
        {"ReverseValues and Copy through a function",
         [] {
             return Str(table::ReverseValues(List{1, 2, 3})) + " " +
                    Str(table::Copy(List{1, 2}, [](int v) { return v * 10; }));
         },
         "{3, 2, 1} {10, 20}"},
        {"predicates",
         [] {
             // A search without a match gives an empty optional, so the result is dereferenced
             // only for the even numbers, where 4 is known to be found.
             const List l{1, 4, 6, 7};
             auto even = [](int v) { return v % 2 == 0; };
             auto big = [](int v) { return v > 9; };
             return std::to_string(*table::FindFirstTrueForFunction(l, even)) + " " +
                    Str(table::FindFirstTrueForFunction(l, big).has_value()) + " " +
                    Str(table::GetAllTrueForFunction(l, even));
         },
         "4 false {4, 6}"},
        {"objects compare by identity",
         [] {
             // Both numbers are 1, but the list holds pointers, so only the address of x matches.
             int x = 1, y = 1;
             const std::vector<int*> l{&x};
             return Str(table::ContainsValue(l, &x)) + " " + Str(table::ContainsValue(l, &y));
         },
         "true false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }
}

// No trimming and no reading as a number takes place: a space, a leading zero or a carriage return
// left at the end of a line makes the text false, as does the empty text.
TEST(StandardLibExtensionsText, ToboolTakesOnlyTheExactOne) {
    EXPECT_TRUE(tobool("1"));
    for (const char* text : {"0", "01", "1 ", " 1", "1\r", "true", ""}) {
        EXPECT_FALSE(tobool(text)) << '"' << text << '"';
    }
}

TEST(StandardLibExtensionsText, ParseMultiLineStringBreaksOnlyAt0x87) {
    EXPECT_EQ(parseMultiLineString("Upper\x87Room"), "Upper\nRoom");
    // Other bytes, the field separator 0x86 and an embedded zero among them, stay as they are.
    const std::string raw("a\x86\x88\xff\0b\x87\x87", 8);
    EXPECT_EQ(parseMultiLineString(raw), std::string("a\x86\x88\xff\0b\n\n", 8));
}
