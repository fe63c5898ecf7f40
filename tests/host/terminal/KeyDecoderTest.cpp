/*
 * Checks how a KeyDecoder turns the bytes a terminal sends into PC keys, a character of code page
 * 437 or a scan code. Bytes go in through feed, timePassed reports a pause, and next hands out
 * finished keys in order until none is left. The pause settles what bytes alone can't: whether ESC
 * was a key, the start of Alt with a character, or the start of a sequence. Most tests are tables
 * of bursts and expected keys run by expectDecodes; the later ones drive the decoder directly to
 * look at its waiting states, its queue and what stays in its memory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "host/terminal/KeyDecoder.h"

namespace varko::host {
namespace {

// A key is told by which half is zero: characters have scan code 0, and keys without a character
// have character 0.
KeyPress ch(std::uint8_t code) {
  return {code, 0};
}
KeyPress sc(std::uint8_t scanCode) {
  return {0, scanCode};
}
// A character that code page 437 lacks, or bytes that make no character: refused.
const KeyPress foreign = sc(scan::ForeignCharacter);

// Comparing text makes a failed expectation show the keys themselves: Esc and Up come out as a
// list of braces with a decimal character and a hex scan code, such as {27,00} for Esc.
std::string describe(const std::vector<KeyPress>& keys) {
  std::string text;
  for (const KeyPress& key : keys) {
    // The longest item, {255,FF} with its blank, takes nine characters and the closing NUL, so 16
    // is enough.
    char item[16];
    std::snprintf(item, sizeof item, "{%u,%02X} ", key.character, key.scanCode);
    text += item;
  }
  return text;
}

// Feeds each burst of bytes and lets the timeout pass after it, as a pause in typing would.
std::vector<KeyPress> decode(KeyDecoder& decoder, const std::vector<std::string>& bursts) {
  // The keys are collected after the pause, as a lone ESC becomes a key only then. The decoder is
  // kept between bursts, so a character begun in one can be finished in the next.
  std::vector<KeyPress> keys;
  for (const std::string& burst : bursts) {
    for (const char byte : burst) decoder.feed(static_cast<std::uint8_t>(byte));
    decoder.timePassed();
    while (const auto key = decoder.next()) keys.push_back(*key);
  }
  return keys;
}

// A border between two bursts is a pause long enough for the timeout, so {\"\\x1b\", \"a\"} is not
// the same input as both bytes in one burst.
struct Case {
  std::vector<std::string> bursts;
  std::vector<KeyPress> keys;
};

void expectDecodes(CharacterSet characters, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& burst : c.bursts) {
      for (const char byte : burst) {
        char hex[8];
        // The cast keeps bytes from 128 up from being widened as negative numbers, which would
        // print E9 as FFFFFFE9 where char is signed.
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(byte));
        shown += hex;
      }
      shown += "| ";
    }
    SCOPED_TRACE(shown);
    // A new decoder for each case, so an unfinished character left by one can't reach the next.
    KeyDecoder decoder(characters);
    EXPECT_EQ(describe(decode(decoder, c.bursts)), describe(c.keys));
    // After the last pause no sequence may still be waiting for time to pass. An unfinished UTF-8
    // character may remain, as it doesn't wait for the timeout.
    EXPECT_FALSE(decoder.awaitsTimeout());
  }
}

TEST(KeyDecoderTest, CursorAndEditingKeysInEveryForm) {
  // Terminals send cursor keys with ESC [ or, in application mode, with ESC O. Home and End also
  // come as numbers before a tilde, 1 and 4 on some terminals, 7 and 8 on others, and all forms
  // must give the same scan code.
  expectDecodes(CharacterSet::Utf8,
                {
                    {{"\x1b[A"}, {sc(scan::Up)}},       {{"\x1b[B"}, {sc(scan::Down)}},
                    {{"\x1b[C"}, {sc(scan::Right)}},    {{"\x1b[D"}, {sc(scan::Left)}},
                    {{"\x1bOA"}, {sc(scan::Up)}},       {{"\x1bOB"}, {sc(scan::Down)}},
                    {{"\x1bOC"}, {sc(scan::Right)}},    {{"\x1bOD"}, {sc(scan::Left)}},
                    {{"\x1b[H"}, {sc(scan::Home)}},     {{"\x1b[F"}, {sc(scan::End)}},
                    {{"\x1bOH"}, {sc(scan::Home)}},     {{"\x1bOF"}, {sc(scan::End)}},
                    {{"\x1b[1~"}, {sc(scan::Home)}},    {{"\x1b[4~"}, {sc(scan::End)}},
                    {{"\x1b[7~"}, {sc(scan::Home)}},    {{"\x1b[8~"}, {sc(scan::End)}},
                    {{"\x1b[2~"}, {sc(scan::Ins)}},     {{"\x1b[3~"}, {sc(scan::Del)}},
                    {{"\x1b[5~"}, {sc(scan::PgUp)}},    {{"\x1b[6~"}, {sc(scan::PgDn)}},
                    {{"\x1b[Z"}, {sc(scan::ShiftTab)}},
                });
}

TEST(KeyDecoderTest, FunctionKeys) {
  // The numbers before the tilde have gaps: 15 is F5 but 17 is F6, and 21 is F10 but 23 is F11. A
  // decoder that simply counted up from 11 would be wrong from F6 on. The Linux console has its
  // own form for F1 to F5, with a second bracket and a letter.
  expectDecodes(CharacterSet::Utf8, {
                                        {{"\x1bOP"}, {sc(scan::F1)}},
                                        {{"\x1bOQ"}, {sc(scan::F1 + 1)}},
                                        {{"\x1bOR"}, {sc(scan::F1 + 2)}},
                                        {{"\x1bOS"}, {sc(scan::F1 + 3)}},
                                        {{"\x1b[11~"}, {sc(scan::F1)}},
                                        {{"\x1b[12~"}, {sc(scan::F1 + 1)}},
                                        {{"\x1b[13~"}, {sc(scan::F1 + 2)}},
                                        {{"\x1b[14~"}, {sc(scan::F1 + 3)}},
                                        {{"\x1b[15~"}, {sc(scan::F1 + 4)}},
                                        {{"\x1b[17~"}, {sc(scan::F1 + 5)}},
                                        {{"\x1b[18~"}, {sc(scan::F1 + 6)}},
                                        {{"\x1b[19~"}, {sc(scan::F1 + 7)}},
                                        {{"\x1b[20~"}, {sc(scan::F1 + 8)}},
                                        {{"\x1b[21~"}, {sc(scan::F10)}},
                                        {{"\x1b[23~"}, {sc(scan::F11)}},
                                        {{"\x1b[24~"}, {sc(scan::F12)}},
                                        {{"\x1b[[A"}, {sc(scan::F1)}},  // Linux console
                                        {{"\x1b[[E"}, {sc(scan::F1 + 4)}},
                                    });
}

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 5 is Ctrl, 6 is
// Ctrl with Shift and counts as Ctrl, and 7 is Ctrl with Alt and counts as Alt, since a PC scan
// code has room for one modifier. Shift alone leaves cursor keys as they are but gives function
// keys codes of their own.
TEST(KeyDecoderTest, ModifiersGiveThePcCodeOrNothing) {
  // The cases with no keys are complete sequences that name no PC key, among them an unknown
  // number, a surplus parameter and a first parameter other than 1 before a letter. They must be
  // taken in whole: if decoding stopped early, their last bytes would appear as typed characters.
  expectDecodes(CharacterSet::Utf8,
                {
                    {{"\x1b[1;5D"}, {sc(scan::CtrlLeft)}},
                    {{"\x1b[1;5C"}, {sc(scan::CtrlRight)}},
                    {{"\x1b[1;5F"}, {sc(scan::CtrlEnd)}},
                    {{"\x1b[1;5H"}, {sc(scan::CtrlHome)}},
                    {{"\x1b[1;5A"}, {sc(scan::CtrlUp)}},
                    {{"\x1b[1;5B"}, {sc(scan::CtrlDown)}},
                    {{"\x1b[5;5~"}, {sc(scan::CtrlPgUp)}},
                    {{"\x1b[6;5~"}, {sc(scan::CtrlPgDn)}},
                    {{"\x1b[4;5~"}, {sc(scan::CtrlEnd)}},
                    {{"\x1b[3;5~"}, {sc(scan::CtrlDel)}},
                    {{"\x1b[2;3~"}, {sc(scan::AltIns)}},
                    {{"\x1b[1;3D"}, {sc(scan::AltLeft)}},
                    {{"\x1b[1;3B"}, {sc(scan::AltDown)}},
                    {{"\x1b[1;2D"}, {sc(scan::Left)}},  // Shift leaves cursor keys
                    {{"\x1b[1;2H"}, {sc(scan::Home)}},
                    {{"\x1b[1;6D"}, {sc(scan::CtrlLeft)}},  // Ctrl before Shift
                    {{"\x1b[1;7D"}, {sc(scan::AltLeft)}},   // Alt before Ctrl
                    {{"\x1b[1;2P"}, {sc(scan::ShiftF1)}},
                    {{"\x1b[1;5P"}, {sc(scan::CtrlF1)}},
                    {{"\x1b[1;3S"}, {sc(scan::AltF1 + 3)}},
                    {{"\x1bO2P"}, {sc(scan::ShiftF1)}},
                    {{"\x1bO5Q"}, {sc(scan::CtrlF1 + 1)}},
                    {{"\x1b[15;2~"}, {sc(scan::ShiftF1 + 4)}},
                    {{"\x1b[21;5~"}, {sc(scan::CtrlF1 + 9)}},
                    {{"\x1b[21;3~"}, {sc(scan::AltF10)}},
                    {{"\x1b[23;2~"}, {sc(scan::ShiftF11)}},
                    {{"\x1b[24;2~"}, {sc(scan::ShiftF12)}},
                    {{"\x1b[23;5~"}, {sc(scan::CtrlF11)}},
                    {{"\x1b[24;5~"}, {sc(scan::CtrlF12)}},
                    {{"\x1b[23;3~"}, {sc(scan::AltF11)}},
                    {{"\x1b[24;3~"}, {sc(scan::AltF12)}},
                    {{"\x1b[1;2Z"}, {sc(scan::ShiftTab)}},
                    {{"\x1b[1;5Z"}, {}},  // Ctrl-Shift-Tab
                    {{"\x1b[1;9D"}, {}},  // Meta
                    {{"\x1b[1;5E"}, {}},  // keypad 5
                    {{"\x1b[25~"}, {}},
                    {{"\x1b[200~"}, {}},
                    {{"\x1b[2;5A"}, {}},
                    {{"\x1b[1;2;3D"}, {}},
                    {{"\x1b[?62;22c"}, {}},  // a terminal's own report names no key
                    {{"\x1b[1:5D"}, {}},
                    {{"\x1b[2$~"}, {}},
                });
}

TEST(KeyDecoderTest, EscIsToldFromAltAndSequencesByTheTimeout) {
  // After a pause ESC is a key and the bytes that follow are ordinary, so ESC, pause, [A gives
  // three characters and not Up. ESC [ and ESC O are also what Alt-[ and Alt-O send, and become
  // those when nothing follows. Once parameters have arrived no Alt key fits, so ESC [1;5 is
  // dropped at the pause. A new ESC ends whatever was unfinished and starts afresh.
  expectDecodes(CharacterSet::Utf8, {
                                        {{"\x1b"}, {ch(27)}},
                                        {{"\x1b\x1b"}, {ch(27), ch(27)}},
                                        {{"\x1b", "a"}, {ch(27), ch('a')}},
                                        {{"\x1b", "[A"}, {ch(27), ch('['), ch('A')}},
                                        {{"\x1b\x1b[A"}, {ch(27), sc(scan::Up)}},
                                        {{"\x1b["}, {sc(scan::AltLeftBracket)}},
                                        {{"\x1bO"}, {sc(scan::AltQ + 8)}},  // Alt-O
                                        {{"\x1b[\x1b"}, {sc(scan::AltLeftBracket), ch(27)}},
                                        {{"\x1b[\r"}, {sc(scan::AltLeftBracket), ch(13)}},
                                        {{"\x1b[1;5", "a"}, {ch('a')}},
                                        {{"\x1b[1;5\x1b[B"}, {sc(scan::Down)}},
                                    });
}

// ESC directly before a character is how a terminal reports Alt. The scan codes follow the rows of
// the keyboard rather than the alphabet, so Alt-B is four keys after Alt-Z, and upper and lower
// case give the same code.
TEST(KeyDecoderTest, AltKeys) {
  // Several literals are split so that a following hex digit, such as a, b or 1, doesn't become
  // part of the \\x1b escape. A character without an Alt code is dropped together with its ESC;
  // for a UTF-8 character that means all of its bytes, so after Alt-ä the b is a plain b.
  expectDecodes(CharacterSet::Utf8,
                {
                    {{"\x1bq"}, {sc(scan::AltQ)}},
                    {{"\x1bp"}, {sc(scan::AltP)}},
                    {{"\x1b"
                      "a"},
                     {sc(scan::AltA)}},
                    {{"\x1b"
                      "A"},
                     {sc(scan::AltA)}},
                    {{"\x1bl"}, {sc(scan::AltL)}},
                    {{"\x1bz"}, {sc(scan::AltZ)}},
                    {{"\x1bM"}, {sc(scan::AltM)}},
                    {{"\x1b"
                      "1"},
                     {sc(scan::Alt1)}},
                    {{"\x1b"
                      "9"},
                     {sc(scan::Alt1 + 8)}},
                    {{"\x1b"
                      "0"},
                     {sc(scan::Alt0)}},
                    {{"\x1b-"}, {sc(scan::AltMinus)}},
                    {{"\x1b="}, {sc(scan::AltEquals)}},
                    {{"\x1b\x7f"}, {sc(scan::AltBackspace)}},
                    {{"\x1b\b"}, {sc(scan::AltBackspace)}},
                    {{"\x1b\r"}, {sc(scan::AltEnter)}},
                    {{"\x1b\t"}, {sc(scan::AltTab)}},
                    {{"\x1b]"}, {sc(scan::AltRightBracket)}},
                    {{"\x1b;"}, {sc(scan::AltSemicolon)}},
                    {{"\x1b'"}, {sc(scan::AltQuote)}},
                    {{"\x1b`"}, {sc(scan::AltBackquote)}},
                    {{"\x1b\\"}, {sc(scan::AltBackslash)}},
                    {{"\x1b,"}, {sc(scan::AltComma)}},
                    {{"\x1b."}, {sc(scan::AltPeriod)}},
                    {{"\x1b/"}, {sc(scan::AltSlash)}},
                    {{"\x1b!"}, {}},
                    {{"\x1b "}, {ch(' ')}},  // Alt-Space types a blank on the PC too
                    {{"\x1b\x01"}, {}},
                    {{"\x1b",
                      "\x1b"
                      "b"},
                     {ch(27), sc(scan::AltZ + 4)}},  // Alt-B
                    {{"\x1b\xc3\xa4"
                      "b"},
                     {ch('b')}},  // Alt-ä
                });
}

TEST(KeyDecoderTest, ControlBytes) {
  // CR and LF stay apart as 13 and 10. A NUL byte can't become character 0, which marks a key
  // without a character, so it arrives as the scan code of Ctrl-2. Its string is built by length,
  // because a literal holding just a NUL would be read as empty.
  expectDecodes(CharacterSet::Utf8,
                {
                    {{"\r"}, {ch(13)}},
                    {{"\n"}, {ch(10)}},
                    {{"\t"}, {ch(9)}},
                    {{"\x01\x03\x1c\x1d\x1e\x1f"}, {ch(1), ch(3), ch(28), ch(29), ch(30), ch(31)}},
                    {{std::string(1, '\0')}, {sc(scan::Ctrl2)}},
                    {{"\x7f"}, {ch(8)}},
                    {{"\b"}, {ch(8)}},
                    {{" az~"}, {ch(' '), ch('a'), ch('z'), ch('~')}},
                });
}

// Terminals differ in which byte their Backspace key sends and their erase character names;
// both bytes are Backspace, and the blank stays a blank.
TEST(KeyDecoderTest, BothBackspaceBytesAreBackspace) {
  // Both bytes lie below 128, where UTF-8 and the one-byte sets agree, so the results must be the
  // same in either.
  for (const CharacterSet characters : {CharacterSet::Utf8, CharacterSet::Latin1}) {
    expectDecodes(characters, {
                                  {{"\b"}, {ch(8)}},
                                  {{"\x7f"}, {ch(8)}},
                                  {{"\b\x7f\b"}, {ch(8), ch(8), ch(8)}},
                                  {{"\x1b\b"}, {sc(scan::AltBackspace)}},
                                  {{"\x1b\x7f"}, {sc(scan::AltBackspace)}},
                                  {{" "}, {ch(' ')}},
                                  {{"\x1b "}, {ch(' ')}},
                              });
  }
}

TEST(KeyDecoderTest, Utf8IsMappedToCodePage437) {
  // A refused character gives one foreign key however many bytes it has, so the emoji's four bytes
  // count once. Code 127 is reached through the three bytes of the house, while the byte 7F itself
  // is Backspace.
  expectDecodes(CharacterSet::Utf8, {
                                        {{"\xc3\xa4"}, {ch(132)}},          // ä
                                        {{"\xc3\x9f"}, {ch(225)}},          // ß
                                        {{"\xc3\xa9"}, {ch(130)}},          // é
                                        {{"\xc2\xa0"}, {ch(255)}},          // no-break space
                                        {{"\xe2\x96\x91"}, {ch(176)}},      // ░
                                        {{"\xe2\x8c\x82"}, {ch(127)}},      // ⌂, the house
                                        {{"\xe2\x82\xac"}, {foreign}},      // €
                                        {{"\xf0\x9f\x98\x80"}, {foreign}},  // an emoji
                                        {{"\xe2\x98\xba"}, {foreign}},      // ☺: shown, not typed
                                    });
}

// A character's bytes may come in writes far apart; only a byte that cannot continue it ends it.
TEST(KeyDecoderTest, AUtf8CharacterWaitsForItsBytesWithoutATimeout) {
  // A byte that can't continue the character refuses what was begun and is then decoded on its
  // own: after C3 an a gives the foreign key and then a, and an ESC still starts its sequence. C3
  // alone gives no key even after the pause.
  expectDecodes(CharacterSet::Utf8, {
                                        {{"\xc3", "\xa4"}, {ch(132)}},
                                        {{"\xe2", "\x96", "\x91"}, {ch(176)}},
                                        {{"\xf0\x9f", "\x98", "\x80"}, {foreign}},
                                        {{"\xc3"}, {}},  // still waiting
                                        {{"\xc3", "a"}, {foreign, ch('a')}},
                                        {{"\xe2\x96", "\x1b[A"}, {foreign, sc(scan::Up)}},
                                        {{"\xc3\r"}, {foreign, ch(13)}},
                                    });
}

TEST(KeyDecoderTest, BytesThatMakeNoCharacterAreRefused) {
  // A sequence is refused at the first byte that can't belong to it, and the remaining bytes are
  // judged anew. After E0 the second byte must be at least A0, so E0 80 AF gives one refusal for
  // E0 and one for each of the two stray continuation bytes. ED A0 and F4 90 fail at their second
  // byte in the same way.
  expectDecodes(CharacterSet::Utf8,
                {
                    {{"\xa4"}, {foreign}},                            // lone continuation
                    {{"\xc0\xaf"}, {foreign, foreign}},               // overlong
                    {{"\xe0\x80\xaf"}, {foreign, foreign, foreign}},  // overlong
                    {{"\xed\xa0\x80"}, {foreign, foreign, foreign}},  // surrogate
                    {{"\xf4\x90\x80\x80"}, {foreign, foreign, foreign, foreign}},  // > U+10FFFF
                    {{"\xff\xfe"
                      "b"},
                     {foreign, foreign, ch('b')}},
                    {{"\x1b\xc3"
                      "b"},
                     {ch('b')}},  // Alt with a broken character has no code either way
                });
}

// On a terminal of a one-byte set every byte of 128 or more is one character of it.
TEST(KeyDecoderTest, OneByteCharacterSetsAreMappedToCodePage437) {
  // No byte waits for another here, so C3 A4, a single character in UTF-8, is two refused ones.
  // 9B, which some terminals take as a one-byte form of ESC [, must not start a sequence either.
  // Escape sequences and characters can still follow each other directly.
  const std::vector<Case> shared = {
      {{"\xe9"}, {ch(130)}},  // é
      {{"\xdf"}, {ch(225)}},  // ß
      {{"\xe4\xf6\xfc"}, {ch(132), ch(148), ch(129)}},
      {{"\xa0"}, {ch(255)}},               // no-break space
      {{"\xb5"}, {ch(230)}},               // µ
      {{"\xc3\xa4"}, {foreign, foreign}},  // UTF-8 read as Latin: neither Ã nor ¤ or € has a code
      {{"\x9b"}, {foreign}},               // a control character of the upper half
      {{"\x1b\xe9"}, {}},                  // Alt-é has no code
      {{"\x1b[A\xe9"}, {sc(scan::Up), ch(130)}},
  };
  expectDecodes(CharacterSet::Latin1, shared);
  expectDecodes(CharacterSet::Latin9, shared);
  // A4 and BD are places where the two sets differ. A4 is refused in both, as neither ¤ nor € has
  // a code, but BD is the half sign with code 171 in Latin-1 and the refused œ in Latin-9.
  expectDecodes(CharacterSet::Latin1, {
                                          {{"\xa4"}, {foreign}},  // ¤
                                          {{"\xbd"}, {ch(171)}},  // ½
                                      });
  expectDecodes(CharacterSet::Latin9, {
                                          {{"\xa4"}, {foreign}},  // €
                                          {{"\xbd"}, {foreign}},  // œ
                                      });
}

// However long its parameters are, a sequence is swallowed up to its final byte, and decoding goes
// on with the a behind it. Were it given up in the middle, the rest of the digits would be entered
// as if typed. With sixteen ones the number still names no key, so nothing comes of it either.
TEST(KeyDecoderTest, OverlongSequenceIsAbandonedWhole) {
  const std::string parameters(17, '1');
  expectDecodes(CharacterSet::Utf8, {
                                        {{"\x1b[" + parameters + "~a"}, {ch('a')}},
                                        {{"\x1b[" + std::string(1000, ';') + "Aa"}, {ch('a')}},
                                        {{"\x1b[" + parameters.substr(1) + "~a"}, {ch('a')}},
                                    });
}

TEST(KeyDecoderTest, UnfinishedInputWaitsWithoutAKey) {
  struct Unfinished {
    std::string bytes;
    bool awaitsTimeout;
  };
  // The three escape sequences need the timeout at every step, as they might be a key already or
  // never be finished. The UTF-8 character doesn't: its first byte can't be a key by itself.
  for (const Unfinished& u : std::vector<Unfinished>{
           {"\x1b[15;2~", true}, {"\x1bOP", true}, {"\x1b[[A", true}, {"\xe2\x96\x91", false}}) {
    SCOPED_TRACE(u.bytes);
    KeyDecoder decoder(CharacterSet::Utf8);
    // Feeds all but the last byte and checks the decoder after each of them. Comparing i + 1 keeps
    // the unsigned arithmetic from going below zero.
    for (std::size_t i = 0; i + 1 < u.bytes.size(); ++i) {
      decoder.feed(static_cast<std::uint8_t>(u.bytes[i]));
      EXPECT_EQ(decoder.awaitsTimeout(), u.awaitsTimeout);
      EXPECT_FALSE(decoder.hasKey());
    }
    // An escape is pending just while ESC stands alone; with bytes after it the decoder may still
    // await the timeout, but no longer for an Esc key.
    EXPECT_FALSE(decoder.escapePending());
    // The last byte completes the key at once, without a pause.
    decoder.feed(static_cast<std::uint8_t>(u.bytes.back()));
    EXPECT_FALSE(decoder.awaitsTimeout());
    EXPECT_TRUE(decoder.hasKey());
  }
  KeyDecoder decoder(CharacterSet::Utf8);
  decoder.feed(0x1B);
  EXPECT_TRUE(decoder.escapePending());
  EXPECT_TRUE(decoder.awaitsTimeout());
}

TEST(KeyDecoderTest, DiscardForgetsKeysAndUnfinishedSequence) {
  KeyDecoder decoder(CharacterSet::Utf8);
  // Leaves two finished keys in the queue and a sequence that lacks its end, so discard has both
  // kinds of state to forget.
  for (const char byte : std::string("ab\x1b[1;")) decoder.feed(static_cast<std::uint8_t>(byte));
  decoder.discard();
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_FALSE(decoder.awaitsTimeout());
  // Had the started sequence survived, these two bytes would complete ESC [1;5D and give Ctrl-Left
  // instead of two characters.
  decoder.feed('5');
  decoder.feed('D');
  // Elements in braces are evaluated from left to right, so the two calls of next take the keys in
  // the order typed.
  EXPECT_EQ(describe({*decoder.next(), *decoder.next()}), describe({ch('5'), ch('D')}));
}

// No more keys than bytes and timeouts, so the queue stays as small as what was read.
TEST(KeyDecoderTest, RandomBytesGiveAtMostAKeyPerByte) {
  // A fixed seed makes a failure come back the same way on the next run.
  std::mt19937 random(20240229);
  KeyDecoder decoder(CharacterSet::Utf8);
  // Pauses count as inputs as well, because a timeout can finish a key that no further byte
  // brought.
  long inputs = 0;
  long keys = 0;
  // The ten choices are the nine bytes written in the literal and the NUL that closes it, so the
  // index stays within the array.
  for (int i = 0; i < 200000; ++i) {
    // Every fourth byte one that starts or continues a sequence, so the odd states come often.
    const std::uint8_t byte = random() % 4 == 0 ? "\x1b[O;1~\xc3\xe2\x80"[random() % 10]
                                                : static_cast<std::uint8_t>(random());
    decoder.feed(byte);
    ++inputs;
    if (random() % 64 == 0) {
      decoder.timePassed();
      ++inputs;
    }
    while (decoder.next()) ++keys;
    // Checked after each round with the queue emptied, so a surplus shows up where it arises and
    // not just in the final sum.
    ASSERT_LE(keys, inputs);
  }
  // Brings an open escape sequence to its end, so that the x below can't be taken as part of one.
  decoder.timePassed();
  EXPECT_FALSE(decoder.awaitsTimeout());
  while (decoder.next()) {
  }
  decoder.feed('x');  // after a refused unfinished character, if one was left
  // Keeps the last key alone, since x may be preceded by the refusal of a character that was left
  // unfinished.
  std::optional<KeyPress> last;
  while (const auto key = decoder.next()) last = key;
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(describe({*last}), describe({ch('x')}));
}

// A key may be a character of a password: once it is taken, or thrown away, nothing of it is
// left in the decoder. The decoder lives in the test's own storage, read after the decoder's end.
TEST(KeyDecoderTest, KeysTakenOrDiscardedLeaveNothingBehind) {
  // Eight keys from nine bytes, all different, so each can be searched for by itself.
  const std::string password = "qJzXw\xc3\xa9Qv";  // é is a UTF-8 character of two bytes
  // The first characters as the queue holds them (a character and a scan code of 0 each).
  const std::string asKeys("q\0J\0z\0X\0w\0", 10);
  // The three ways in which keys leave the queue: taken one by one, thrown away together, or taken
  // after more were fed than there is room for.
  enum class End { Taken, Discarded, Overfull };
  for (const End end : {End::Taken, End::Discarded, End::Overfull}) {
    // Zeroed first: the scan looks at the padding too, which the decoder never writes.
    alignas(KeyDecoder) unsigned char storage[sizeof(KeyDecoder)] = {};
    // A view of the raw storage, not a copy, so later searches see what the decoder has written or
    // wiped since.
    const std::string_view bytes(reinterpret_cast<const char*>(storage), sizeof storage);
    auto* decoder = new (storage) KeyDecoder(CharacterSet::Utf8);
    // With eight keys to a password, feeding it keyRoom times offers eight times as many keys as
    // the room.
    const std::size_t times = end == End::Overfull ? KeyDecoder::keyRoom : 1;
    for (std::size_t i = 0; i < times; ++i) {
      for (const char byte : password) decoder->feed(static_cast<std::uint8_t>(byte));
    }
    // Shows that the keys can be found in this form while they are queued. Without this, a changed
    // layout would let the searches below succeed without checking anything.
    ASSERT_NE(bytes.find(asKeys), std::string_view::npos);
    if (end == End::Discarded) {
      decoder->discard();
    } else {
      // Taking the keys must be enough to wipe them; discard isn't called on this path.
      while (decoder->next()) {
      }
    }
    // Not one of the keys is left, é (code 130) included.
    for (const char character : std::string_view("qJzXw\x82Qv")) {
      // Searches for the character with its zero scan code, the pair the queue stores, since a
      // single byte could turn up by chance in other members.
      EXPECT_EQ(bytes.find(std::string{character, '\0'}), std::string_view::npos) << character;
    }
    // An object made by placement new has to be destroyed by hand, and its storage goes with the
    // end of the round.
    decoder->~KeyDecoder();
  }
}

}  // namespace
}  // namespace varko::host
