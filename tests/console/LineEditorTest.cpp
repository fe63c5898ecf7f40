/*
 * Drives LineEditor directly, without a console, and checks its text, cursor, insert mode and the
 * requests it makes of its LineOutput. Keys go in through act(), whose second argument says
 * whether a further key is already waiting. While one is, characters are gathered, and they enter
 * the line as one group once a key comes with nothing behind it, a command needs the current text,
 * or the group is full. RecordingOutput writes each request down as a string, so tests can compare
 * both content and order. Tables of cases cover the single commands, the word moves and insert
 * mode; the later tests cover the 255-character limit and the grouping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/LineEditor.h"

namespace varko {
namespace {

using Outcome = LineEditor::Outcome;

// Records what the editor asks of the screen, in order.
class RecordingOutput : public LineOutput {
 public:
  // A backspace behind the "c" of "abcdef" is recorded as "changed abdef from 2 old 6 cursor 2":
  // the new text, the first index that differs, the length before the change and the new cursor
  // index.
  void changed(std::string_view text, std::size_t from, std::size_t oldLength,
               std::size_t cursor) override {
    events.push_back("changed " + std::string(text) + " from " + std::to_string(from) + " old " +
                     std::to_string(oldLength) + " cursor " + std::to_string(cursor));
  }
  void cursorMoved(std::size_t cursor) override {
    events.push_back("moved " + std::to_string(cursor));
  }
  void bell() override { events.push_back("bell"); }
  void toggleKeyLine() override { events.push_back("keyline"); }

  // Matches by prefix, so "changed" counts those events whatever text and numbers follow.
  int count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& e : events) n += e.starts_with(prefix) ? 1 : 0;
    return n;
  }

  std::vector<std::string> events;
};

// Helpers shared by the plain tests and by the parameterized suites, which derive from this class.
class LineEditing : public testing::Test {
 protected:
  // With no key waiting behind it, each character enters the line at once and causes its own
  // event.
  void typeSlowly(std::string_view text) {
    for (const char c : text) editor.act(typed(c), false);
  }
  // Typed ahead: every character finds a further key waiting behind it.
  void typeAhead(std::string_view text) {
    // The last characters stay gathered after this call, so text() does not show them until a
    // later key releases them.
    for (const char c : text) editor.act(typed(c), true);
  }
  Outcome press(EditCommand c) { return editor.act(command(c), false); }
  // Index must not exceed the length of the text, because CursorRight at the end of the line
  // enters a blank. Both commands used here end insert mode, so a test that needs it has to toggle
  // it after this call.
  void cursorTo(std::size_t index) {
    press(EditCommand::StartOfLine);
    for (std::size_t i = 0; i < index; ++i) press(EditCommand::CursorRight);
  }
  // A line of `length` characters, the cursor at its end, nothing recorded yet.
  void fill(std::size_t length) {
    typeSlowly(std::string(length, 'x'));
    output.events.clear();
  }

  // Must be declared before the editor: members are constructed in order of declaration, and the
  // editor is given this object in its constructor.
  RecordingOutput output;
  LineEditor editor{output};
};

TEST_F(LineEditing, StartsEmptyInOverwriteMode) {
  EXPECT_EQ(editor.text(), "");
  EXPECT_EQ(editor.cursor(), 0u);
  EXPECT_FALSE(editor.insertMode());
}

// Each case: a starting text and cursor, optionally insert mode, then keys.
struct EditCase {
  // Becomes the last part of the test's name, so it has to be unique within the table and free of
  // blanks and punctuation.
  std::string name;
  std::string text;
  std::size_t cursor;
  bool insert;
  std::vector<EditorKey> keys;
  std::string expectedText;
  std::size_t expectedCursor;
  // Left out in the cases that expect silence.
  int bells = 0;
};

// GoogleTest finds this overload by the argument's namespace and prints the name when a case
// fails, instead of the bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class Edits : public LineEditing, public testing::WithParamInterface<EditCase> {};

// The order of the setup matters: cursorTo() ends insert mode, so the toggle follows it, and the
// events are cleared last so that only the keys under test are counted.
TEST_P(Edits, ChangeTextAndCursor) {
  const EditCase& c = GetParam();
  typeSlowly(c.text);
  cursorTo(c.cursor);
  if (c.insert) press(EditCommand::InsertToggle);
  output.events.clear();
  for (const EditorKey& key : c.keys) editor.act(key, false);
  EXPECT_EQ(editor.text(), c.expectedText);
  EXPECT_EQ(editor.cursor(), c.expectedCursor);
  EXPECT_EQ(output.count("bell"), c.bells);
}

// Tab stops lie at multiples of 8, counted from the start of the line: from index 3 a tab gives 5
// blanks, from index 8 it gives 8. In overwrite mode the blanks replace text, so a tab at index 2
// of "abcdefghij" keeps "ij"; in insert mode they push the rest along. At index 0 Backspace
// removes the character under the cursor, as Delete does. Delete at the end and Backspace on an
// empty line change nothing and do not ring.
INSTANTIATE_TEST_SUITE_P(
    Commands, Edits,
    testing::Values(
        EditCase{"overwrite", "abc", 1, false, {typed('X')}, "aXc", 2},
        EditCase{"overwriteAppendsAtEnd", "abc", 3, false, {typed('X')}, "abcX", 4},
        EditCase{"insert", "abc", 1, true, {typed('X')}, "aXbc", 2},
        EditCase{"controlCharacterEntered", "", 0, false, {typed('\x01')}, "\x01", 1},
        EditCase{"backspace", "abc", 2, false, {command(EditCommand::Backspace)}, "ac", 1},
        EditCase{"backspaceAtStartRemovesFirst",
                 "abc",
                 0,
                 false,
                 {command(EditCommand::Backspace)},
                 "bc",
                 0},
        EditCase{"backspaceOnEmptyLine", "", 0, false, {command(EditCommand::Backspace)}, "", 0},
        EditCase{"delete", "abc", 1, false, {command(EditCommand::Delete)}, "ac", 1},
        EditCase{"deleteAtEnd", "abc", 3, false, {command(EditCommand::Delete)}, "abc", 3},
        EditCase{"deleteToEnd", "abcdef", 2, false, {command(EditCommand::DeleteToEnd)}, "ab", 2},
        EditCase{"eraseLine", "abc", 2, false, {command(EditCommand::EraseLine)}, "", 0},
        EditCase{"startOfLine", "abc", 2, false, {command(EditCommand::StartOfLine)}, "abc", 0},
        EditCase{"endOfLine", "abc", 1, false, {command(EditCommand::EndOfLine)}, "abc", 3},
        EditCase{"cursorLeft", "abc", 2, false, {command(EditCommand::CursorLeft)}, "abc", 1},
        EditCase{
            "cursorLeftAtStart", "abc", 0, false, {command(EditCommand::CursorLeft)}, "abc", 0},
        EditCase{"cursorRight", "abc", 1, false, {command(EditCommand::CursorRight)}, "abc", 2},
        EditCase{"cursorRightAtEndEntersBlank",
                 "ab",
                 2,
                 false,
                 {command(EditCommand::CursorRight), typed('c')},
                 "ab c",
                 4},
        EditCase{"tabFromThree", "abc", 3, false, {command(EditCommand::Tab)}, "abc     ", 8},
        EditCase{"tabFromEight",
                 "abcdefgh",
                 8,
                 false,
                 {command(EditCommand::Tab)},
                 "abcdefgh        ",
                 16},
        EditCase{"tabFromStart", "", 0, false, {command(EditCommand::Tab)}, "        ", 8},
        EditCase{"tabOverwritesInside",
                 "abcdefghij",
                 2,
                 false,
                 {command(EditCommand::Tab)},
                 "ab      ij",
                 8},
        EditCase{"tabInserts", "abcd", 2, true, {command(EditCommand::Tab)}, "ab      cd", 8},
        EditCase{"refusedKeyRingsOnly", "abc", 1, false, {refused}, "abc", 1, 1},
        EditCase{"functionKeyDoesNothing", "abc", 1, false, {functionKey}, "abc", 1},
        EditCase{"ignoredKeyDoesNothing", "abc", 1, false, {ignored}, "abc", 1},
        EditCase{"nothing", "abc", 1, false, {command(EditCommand::Nothing)}, "abc", 1},
        EditCase{"keyLineToggleLeavesText",
                 "abc",
                 1,
                 false,
                 {command(EditCommand::KeyLineToggle)},
                 "abc",
                 1}),
    [](const auto& info) { return info.param.name; });

struct WordCase {
  std::string name;
  std::string text;
  std::size_t cursor;
  // WordLeft or WordRight.
  EditCommand move;
  std::size_t expected;
};

void PrintTo(const WordCase& c, std::ostream* os) {
  *os << c.name;
}

class WordMoves : public LineEditing, public testing::WithParamInterface<WordCase> {};

// The text is compared too, because a word move that reaches the end must stop there and not enter
// a blank as CursorRight does.
TEST_P(WordMoves, StopOnTheFirstCharacterOfAWord) {
  const WordCase& c = GetParam();
  typeSlowly(c.text);
  cursorTo(c.cursor);
  press(c.move);
  EXPECT_EQ(editor.cursor(), c.expected);
  EXPECT_EQ(editor.text(), c.text);
}

// Letters a to z and digits form words; comma, blank, underscore and the byte 0x84 separate them.
// In "foo,  bar" the words start at 0 and 6, so WordLeft from 9 gives 6 and from 6 gives 0. With
// no further word, WordRight goes to the end of the text and WordLeft to index 0. The literal with
// \x84 is in two pieces because "c" and "d" are hex digits and would be read as part of the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Words, WordMoves,
    testing::Values(WordCase{"leftFromEnd", "foo,  bar", 9, EditCommand::WordLeft, 6},
                    WordCase{"leftOverSeparators", "foo,  bar", 6, EditCommand::WordLeft, 0},
                    WordCase{"leftFromInsideWord", "foo bar", 5, EditCommand::WordLeft, 4},
                    WordCase{"leftAtStart", "foo", 0, EditCommand::WordLeft, 0},
                    WordCase{"leftToStartOverBlanks", "  foo", 2, EditCommand::WordLeft, 0},
                    WordCase{"rightFromStart", "foo,  bar", 0, EditCommand::WordRight, 6},
                    WordCase{"rightFromSeparator", "foo,  bar", 4, EditCommand::WordRight, 6},
                    WordCase{"rightFromLastWord", "foo,  bar", 6, EditCommand::WordRight, 9},
                    WordCase{"rightTrailingSeparators", "foo  ", 0, EditCommand::WordRight, 5},
                    WordCase{"digitsAreWordCharacters", "a1_b2", 0, EditCommand::WordRight, 3},
                    WordCase{"digitsBeginAWord", "12ab", 4, EditCommand::WordLeft, 0},
                    WordCase{"accentedLetterSeparates",
                             "ab\x84"
                             "cd",
                             0, EditCommand::WordRight, 3},
                    WordCase{"underscoreSeparates", "a_b", 3, EditCommand::WordLeft, 2}),
    [](const auto& info) { return info.param.name; });

// The key is pressed with insert mode on, and insertAfter tells whether the mode must survive it.
struct InsertCase {
  std::string name;
  EditorKey key;
  bool insertAfter;
};

void PrintTo(const InsertCase& c, std::ostream* os) {
  *os << c.name;
}

class InsertModeAfter : public LineEditing, public testing::WithParamInterface<InsertCase> {};

// Index 3 of 6 leaves room on both sides, so that moves and deletions have something to act on.
TEST_P(InsertModeAfter, FollowsTheCommand) {
  const InsertCase& c = GetParam();
  typeSlowly("abcdef");
  cursorTo(3);
  press(EditCommand::InsertToggle);
  ASSERT_TRUE(editor.insertMode());
  editor.act(c.key, false);
  EXPECT_EQ(editor.insertMode(), c.insertAfter);
}

// Cursor moves, Accept, EraseLine and DeleteToEnd end insert mode, while Backspace, Delete, Tab
// and typed characters keep it. Nothing and an ignored key both leave the text alone, but they
// differ here: Nothing is a command and ends the mode, an ignored key does not.
INSTANTIATE_TEST_SUITE_P(
    Keys, InsertModeAfter,
    testing::Values(InsertCase{"Accept", command(EditCommand::Accept), false},
                    InsertCase{"EraseLine", command(EditCommand::EraseLine), false},
                    InsertCase{"StartOfLine", command(EditCommand::StartOfLine), false},
                    InsertCase{"EndOfLine", command(EditCommand::EndOfLine), false},
                    InsertCase{"CursorLeft", command(EditCommand::CursorLeft), false},
                    InsertCase{"CursorRight", command(EditCommand::CursorRight), false},
                    InsertCase{"WordLeft", command(EditCommand::WordLeft), false},
                    InsertCase{"WordRight", command(EditCommand::WordRight), false},
                    InsertCase{"DeleteToEnd", command(EditCommand::DeleteToEnd), false},
                    InsertCase{"Nothing", command(EditCommand::Nothing), false},
                    InsertCase{"Backspace", command(EditCommand::Backspace), true},
                    InsertCase{"Delete", command(EditCommand::Delete), true},
                    InsertCase{"Tab", command(EditCommand::Tab), true},
                    InsertCase{"KeyLineToggle", command(EditCommand::KeyLineToggle), true},
                    InsertCase{"InsertToggle", command(EditCommand::InsertToggle), false},
                    InsertCase{"Character", typed('x'), true}, InsertCase{"Refused", refused, true},
                    InsertCase{"FunctionKey", functionKey, true},
                    InsertCase{"Ignored", ignored, true}),
    [](const auto& info) { return info.param.name; });

// The cursor stands at index 1 when the line is accepted, and the text behind it must not be cut
// off.
TEST_F(LineEditing, AcceptEndsTheEditingWithTheWholeText) {
  typeSlowly("abc");
  cursorTo(1);
  EXPECT_EQ(press(EditCommand::Accept), Outcome::Accepted);
  EXPECT_EQ(editor.text(), "abc");
}

// Each press is passed on as one request, with no change of text needed to trigger it.
TEST_F(LineEditing, KeyLineToggleAsksTheConsole) {
  press(EditCommand::KeyLineToggle);
  press(EditCommand::KeyLineToggle);
  EXPECT_EQ(output.count("keyline"), 2);
}

// The 255th character still fits without a bell. The 256th is refused, so the last one stays "y".
TEST_F(LineEditing, HoldsAtMost255Characters) {
  fill(254);
  typeSlowly("y");
  EXPECT_EQ(editor.text().size(), 255u);
  EXPECT_EQ(output.count("bell"), 0);
  typeSlowly("z");
  EXPECT_EQ(editor.text().size(), 255u);
  EXPECT_EQ(editor.text().back(), 'y');
  EXPECT_EQ(output.count("bell"), 1);
}

// Replacing a character does not lengthen the line, so the limit does not apply.
TEST_F(LineEditing, OverwritingInsideAFullLineStillWorks) {
  fill(255);
  cursorTo(0);
  typeSlowly("ab");
  EXPECT_EQ(editor.text().substr(0, 3), "abx");
  EXPECT_EQ(editor.text().size(), 255u);
  EXPECT_EQ(output.count("bell"), 0);
}

// The same key as in the overwrite case is refused here, since inserting would make 256
// characters. The toggle comes after cursorTo(), which would switch the mode off again.
TEST_F(LineEditing, InsertingIntoAFullLineIsRefused) {
  fill(255);
  cursorTo(0);
  press(EditCommand::InsertToggle);
  typeSlowly("a");
  EXPECT_EQ(editor.text(), std::string(255, 'x'));
  EXPECT_EQ(output.count("bell"), 1);
}

// At the end this key would enter a blank as the 256th character, so it rings and the cursor
// stays.
TEST_F(LineEditing, CursorRightAtTheEndOfAFullLineRings) {
  fill(255);
  press(EditCommand::CursorRight);
  EXPECT_EQ(editor.text().size(), 255u);
  EXPECT_EQ(editor.cursor(), 255u);
  EXPECT_EQ(output.count("bell"), 1);
}

// The next stop after 248 is 256. Seven of the 8 blanks fit, and the bell reports the one left
// out. The second tab starts at 255 and finds no room at all.
TEST_F(LineEditing, TabAtTheLimitEntersTheBlanksThatFit) {
  fill(248);  // a tab here would add 8 blanks
  press(EditCommand::Tab);
  EXPECT_EQ(editor.text(), std::string(248, 'x') + std::string(7, ' '));
  EXPECT_EQ(output.count("bell"), 1);
  press(EditCommand::Tab);
  EXPECT_EQ(editor.text().size(), 255u);
  EXPECT_EQ(output.count("bell"), 2);
}

// Six characters are gathered and five fit. They arrive as one change, and the bell follows it.
TEST_F(LineEditing, AGroupAtTheLimitEntersTheCharactersThatFit) {
  fill(250);
  typeAhead("abcde");
  editor.act(typed('f'), false);
  EXPECT_EQ(editor.text(), std::string(250, 'x') + "abcde");
  EXPECT_EQ(output.events,
            (std::vector<std::string>{
                "changed " + std::string(250, 'x') + "abcde from 250 old 250 cursor 255", "bell"}));
  // Nothing of this group fits, so it rings without another changed event.
  typeAhead("gh");
  editor.act(typed('i'), false);
  EXPECT_EQ(editor.text(), std::string(250, 'x') + "abcde");
  EXPECT_EQ(output.count("bell"), 2);
  EXPECT_EQ(output.count("changed"), 1);
}

// There is room for 3 of the 5 characters, and the first three are kept in their order. The cursor
// ends behind them, not behind the full group.
TEST_F(LineEditing, InsertingAGroupAtTheLimitEntersWhatFits) {
  fill(252);
  cursorTo(0);
  press(EditCommand::InsertToggle);
  typeAhead("abcd");
  editor.act(typed('e'), false);
  EXPECT_EQ(editor.text(), "abc" + std::string(252, 'x'));
  EXPECT_EQ(editor.cursor(), 3u);
  EXPECT_EQ(output.count("bell"), 1);
}

// A group may be longer than the free room as long as it covers existing text: five characters
// from index 250 to 254 add nothing to the length. The sixth in the second round would be number
// 256 and is dropped.
TEST_F(LineEditing, OverwriteGroupCountsOnlyItsGrowth) {
  fill(255);
  cursorTo(250);
  output.events.clear();
  typeAhead("abcd");
  editor.act(typed('e'), false);  // five characters over the last five
  EXPECT_EQ(editor.text().substr(250), "abcde");
  EXPECT_EQ(output.count("bell"), 0);
  cursorTo(250);
  typeAhead("ABCDE");
  editor.act(typed('F'), false);  // one past the end
  EXPECT_EQ(editor.text().substr(250), "ABCDE");
  EXPECT_EQ(output.count("bell"), 1);
}

// A long line pasted: how the terminal splits it into writes decides the groups, and must not
// decide the text (a password pasted so must always give the same key).
TEST(LineEditorLimit, APastedLineGivesTheSameTextHoweverItIsGrouped) {
  std::string pasted;
  // The letters repeat only after 26 places, so a lost, doubled or swapped character shows up in
  // the comparison.
  for (int i = 0; i < 300; ++i) pasted += static_cast<char>('a' + i % 26);
  // Each entry lists how many characters have been sent when a write ends; the empty one is a
  // single write. The values 254, 255 and 256 put the boundary just before, at and just after the
  // limit.
  const std::vector<std::vector<std::size_t>> splits = {
      {}, {150}, {250}, {254}, {255}, {256}, {100, 200, 250}, {17, 33, 250, 251},
  };
  for (const std::vector<std::size_t>& split : splits) {
    RecordingOutput output;
    LineEditor editor(output);
    for (std::size_t i = 0; i < pasted.size(); ++i) {
      // The final character counts as the end of a write in every split, so nothing is left
      // gathered when the text is compared.
      const bool lastOfAWrite =
          i + 1 == pasted.size() || std::find(split.begin(), split.end(), i + 1) != split.end();
      editor.act(typed(static_cast<std::uint8_t>(pasted[i])), !lastOfAWrite);
    }
    EXPECT_EQ(editor.text(), pasted.substr(0, 255)) << split.size();
    // How often it rings depends on the grouping, so only a lower bound holds for all splits.
    EXPECT_GE(output.count("bell"), 1);
  }
}

// Nothing reaches the text until "d" comes with no key behind it. All four characters then cause a
// single redraw.
TEST_F(LineEditing, TypedAheadCharactersAreEnteredAsOneGroup) {
  typeAhead("abc");
  EXPECT_EQ(editor.text(), "");
  editor.act(typed('d'), false);
  EXPECT_EQ(editor.text(), "abcd");
  EXPECT_EQ(output.events, std::vector<std::string>{"changed abcd from 0 old 0 cursor 4"});
}

// A group holds 16 characters. The "q" releases the full group and begins a new one, and the
// function key, which does nothing to the text itself, releases that.
TEST_F(LineEditing, SeventeenthCharacterStartsTheNextGroup) {
  typeAhead("abcdefghijklmnop");
  EXPECT_EQ(editor.text(), "");
  typeAhead("q");
  EXPECT_EQ(editor.text(), "abcdefghijklmnop");
  editor.act(functionKey, false);
  EXPECT_EQ(editor.text(), "abcdefghijklmnopq");
  EXPECT_EQ(output.count("changed"), 2);
}

// The group makes the line "xyab" first, so the backspace removes the "b". Applied the other way
// round, it would give "xab".
TEST_F(LineEditing, GatheredCharactersAreEnteredBeforeACommand) {
  typeSlowly("xy");
  typeAhead("ab");
  press(EditCommand::Backspace);
  EXPECT_EQ(editor.text(), "xya");
}

// A refused key also releases the group, so the screen is up to date when the bell sounds.
TEST_F(LineEditing, GatheredCharactersAreEnteredBeforeTheBellOfARefusedKey) {
  typeAhead("ab");
  editor.act(refused, false);
  EXPECT_EQ(output.events, (std::vector<std::string>{"changed ab from 0 old 0 cursor 2", "bell"}));
}

// Unlike a function key, an ignored key does not release the group: "c" still joins "ab", and
// there is one change in all.
TEST_F(LineEditing, GatheredCharactersStayGatheredOverAnIgnoredKey) {
  typeAhead("ab");
  editor.act(ignored, true);
  EXPECT_EQ(editor.text(), "");
  editor.act(typed('c'), false);
  EXPECT_EQ(editor.text(), "abc");
  EXPECT_EQ(output.count("changed"), 1);
}

// "XY" overwrites "bc", which leaves the cursor at 3, and Break then takes it to the end at 4.
// That last step is reported as a changed event with the same text, not as a cursor move.
TEST_F(LineEditing, BreakEntersGatheredCharactersAndGoesToTheEnd) {
  typeSlowly("abcd");
  cursorTo(1);
  typeAhead("XY");
  output.events.clear();
  EXPECT_EQ(press(EditCommand::Break), Outcome::Break);
  EXPECT_EQ(editor.text(), "aXYd");
  EXPECT_EQ(editor.cursor(), 4u);
  EXPECT_EQ(output.events, (std::vector<std::string>{"changed aXYd from 1 old 4 cursor 3",
                                                     "changed aXYd from 3 old 4 cursor 4"}));
}

// The gathered "X" replaces "b" before the cursor goes to the end. Here the step to the end is
// recorded as a plain move, unlike after Break.
TEST_F(LineEditing, EndOfInputEntersGatheredCharactersAndGoesToTheEnd) {
  typeSlowly("abcd");
  cursorTo(1);
  typeAhead("X");
  output.events.clear();
  editor.endOfInput();
  EXPECT_EQ(editor.text(), "aXcd");
  EXPECT_EQ(editor.cursor(), 4u);
  EXPECT_EQ(output.events.back(), "moved 4");
}

// Each event starts at the lowest index that differs, so the part before it need not be drawn
// again. The old length is larger than the new text, which tells how many cells behind it to
// blank: 6 against 5, then 5 against 2, then 2 against 0. The last string has two blanks in a row
// because the text between them is empty.
TEST_F(LineEditing, RedrawStartsAtTheFirstChangedPosition) {
  typeSlowly("abcdef");
  cursorTo(3);
  output.events.clear();
  press(EditCommand::Backspace);
  press(EditCommand::DeleteToEnd);
  press(EditCommand::EraseLine);
  EXPECT_EQ(output.events, (std::vector<std::string>{"changed abdef from 2 old 6 cursor 2",
                                                     "changed ab from 2 old 5 cursor 2",
                                                     "changed  from 0 old 2 cursor 0"}));
}

}  // namespace
}  // namespace varko
