// The line editor holds a password while it is typed. When the editor goes, nothing of the
// line is left in the memory it occupied, whether the characters had been entered, edited away
// or were still gathered as typed-ahead keys. The storage is the test's own array, so it is
// read after the editor's end without touching freed memory.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/LineEditor.h"

namespace varko::reliability {
namespace {

constexpr std::string_view password = "qJzXwQvKm";
constexpr std::size_t telltaleLength = 3;

class SilentLine : public LineOutput {
 public:
  void changed(std::string_view, std::size_t, std::size_t, std::size_t) override {}
  void cursorMoved(std::size_t) override {}
  void bell() override {}
  void toggleKeyLine() override {}
};

struct Typing {
  const char* name;
  // Characters from this one on are typed ahead and stay gathered.
  std::size_t gatheredFrom;
  int backspaces;
};

void PrintTo(const Typing& typing, std::ostream* out) {
  *out << typing.name;
}

bool holdsPartOf(std::string_view secret, std::string_view bytes) {
  for (std::size_t i = 0; i + telltaleLength <= secret.size(); ++i) {
    if (bytes.find(secret.substr(i, telltaleLength)) != std::string_view::npos) return true;
  }
  return false;
}

class LineEditorWipe : public ::testing::TestWithParam<Typing> {};

TEST_P(LineEditorWipe, LeavesNoPartOfTheLineBehind) {
  const Typing& typing = GetParam();
  SilentLine output;
  alignas(LineEditor) unsigned char storage[sizeof(LineEditor)];
  const std::string_view bytes(reinterpret_cast<const char*>(storage), sizeof storage);

  auto* editor = new (storage) LineEditor(output);
  for (std::size_t i = 0; i < password.size(); ++i) {
    const bool moreComing = i + 1 >= typing.gatheredFrom;
    editor->act(typed(static_cast<std::uint8_t>(password[i])), moreComing);
  }
  for (int i = 0; i < typing.backspaces; ++i) {
    editor->act(command(EditCommand::Backspace), false);
  }
  // The probe sees the line while the editor holds it.
  ASSERT_TRUE(holdsPartOf(password, bytes));

  editor->~LineEditor();
  EXPECT_FALSE(holdsPartOf(password, bytes));
}

INSTANTIATE_TEST_SUITE_P(Typings, LineEditorWipe,
                         ::testing::Values(Typing{"Entered", password.size(), 0},
                                           Typing{"PartlyTypedAhead", 4, 0},
                                           Typing{"EditedAway", password.size(), 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varko::reliability
