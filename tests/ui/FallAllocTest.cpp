// What a move costs the heap: the game state is plain fields and fixed tables, and the board
// bitmap keeps its buffers from figure to figure, so once the board has been drawn a fall, a
// wipe and the computer's rating allocate nothing; only the text of the log lines and of the
// end-of-game message does. Counted in a program of its own, which replaces the allocation
// functions and counts every call while a counted section runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "BoardBitmap.h"
#include "BoardGeometry.h"
#include "BoardText.h"
#include "Computer.h"
#include "Game.h"
#include "Layout.h"

namespace {

// Plain counters: the program has one thread, and a counter that allocated would count itself.
bool counting = false;
long allocations = 0;

void Count() {
  if (counting) ++allocations;
}

}  // namespace

// Every allocation of the C++ library ends here: new[] and the nothrow forms call these.
void* operator new(std::size_t size) {
  Count();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
  Count();
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define PLUMPSEL_COUNTS_MALLOC 1
// Qt's containers and images take their memory from malloc directly. Under a sanitizer, which
// has the C allocator to itself, only the C++ allocations above are counted.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  Count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
}
#endif

namespace plumpsel::test {
namespace {

/// Counts the allocations made while it lives.
class Counted {
 public:
  Counted() : start_(allocations) { counting = true; }
  ~Counted() { counting = false; }
  long Made() const { return allocations - start_; }

 private:
  long start_;
};

/// The window as far as the heap is concerned: the cells drawn into a board bitmap of the
/// window's first size at the screen's ratio, the allocations counted at every step.
class BitmapHost : public GameHost {
 public:
  explicit BitmapHost(double ratio) {
    // Room made before anything is counted.
    atSteps.reserve(64);
    messages.reserve(8);
    bitmap.SetDevicePixelRatio(ratio);
    bitmap.Resize(7 * ui::layout::kCellWidth, 7 * ui::layout::kCellHeight);
  }
  ui::BoardBitmap bitmap;
  const ui::BoardGeometry geometry{7 * ui::layout::kCellWidth, 7 * ui::layout::kCellHeight, 7, 7};
  std::vector<long> atSteps;  // the allocations made before each step of the counted section
  std::vector<std::string> messages;

  void DrawCell(int col, int row, Rgb color) override {
    ui::DrawDisc(bitmap, geometry, col, row, color);
  }
  void DiscLanded(int, int, Cell) override {}
  void SetPanelColor(Rgb) override {}
  void PlayFallingSound() override {}
  void ShowStep(int) override { atSteps.push_back(allocations); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool ComputerButtonEnabled() const override { return true; }
  void SetComputerButtonEnabled(bool) override {}
  void AppendLogLine(const std::string&) override {}
};

const std::vector<std::string> kEmpty(7, ".......");
const std::vector<std::string> kMidGame = {".......", ".......", ".......", ".......",
                                           "...X...", "..OO...", "..XXO.."};
// Player 1 to move completes the bottom row in column 4.
const std::vector<std::string> kWinNext = {".......", ".......", ".......", ".......",
                                           ".......", "OOO....", "XXX...."};

enum class Action { Fall, Wipe, ComputerRating, ComputerMove, WinningFall };

struct Case {
  const char* name;
  Action action;
  double ratio;
  std::vector<std::string> board;
  int column;     // for a fall
  int steps;      // the animation's steps
  bool anyAlloc;  // whether the action as a whole may allocate (message or log text)
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class FallAllocTest : public ::testing::TestWithParam<Case> {
 protected:
  FallAllocTest() : host(GetParam().ratio), game(host, SeededRandom(3)) {
    game.Init();
    SetBoard(game, GetParam().board);
    // As the window does at the first "Neues Spiel" and after a resize: the board with every
    // cell drawn.
    host.bitmap.Rectangle(0, 0, host.bitmap.Width(), host.bitmap.Height(), game.BoardColor);
    for (int col = 1; col <= 7; ++col) {
      for (int row = 1; row <= 7; ++row) game.SetCell(col, row, game.GetCell(col, row));
    }
  }
  BitmapHost host;
  Game game;
  const RandomSource random = SeededRandom(3);
};

TEST_P(FallAllocTest, RowsAllocateNothing) {
  const Case& c = GetParam();
  long made = 0;
  {
    Counted counted;
    switch (c.action) {
      case Action::Fall:
      case Action::WinningFall:
        EXPECT_TRUE(game.DropDisc(c.column));
        break;
      case Action::Wipe:
        game.WipeBoard();
        break;
      case Action::ComputerRating: {
        const Evaluation evaluation = Evaluate(game);
        EXPECT_GE(ChooseColumn(game, evaluation, random), 1);
        break;
      }
      case Action::ComputerMove:
        game.ComputerTurn();
        break;
    }
    made = counted.Made();
  }
  ASSERT_EQ(static_cast<int>(host.atSteps.size()), c.steps);
  // From the first step of the animation to its last, every row (or cell) drew its disc and
  // emptied the one before without a single allocation.
  for (std::size_t i = 1; i < host.atSteps.size(); ++i) {
    EXPECT_EQ(host.atSteps[i], host.atSteps[0]) << "step " << i + 1;
  }
  if (!c.anyAlloc) {
    EXPECT_EQ(made, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FallAllocTest,
    ::testing::Values(
        Case{"FallThroughAnEmptyColumn", Action::Fall, 1.0, kEmpty, 4, 6, false},
        Case{"FallOntoDiscsAtRatio2", Action::Fall, 2.0, kMidGame, 3, 4, false},
        Case{"FallAtRatio1_5", Action::Fall, 1.5, kEmpty, 7, 6, false},
        Case{"WipeOfAFullerBoard", Action::Wipe, 1.0, kMidGame, 0, 49, false},
        Case{"WipeAtRatio2", Action::Wipe, 2.0, kMidGame, 0, 49, false},
        Case{"ComputerRatesAndChooses", Action::ComputerRating, 1.0, kMidGame, 0, 0, false},
        // The 23 lines of text are allocated, the fall that follows them is not.
        Case{"ComputerMoveWritesItsLog", Action::ComputerMove, 1.0, kEmpty, 0, 6, true},
        // Only the text of the end-of-game message.
        Case{"WinningFall", Action::WinningFall, 1.0, kWinNext, 4, 6, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The counter counts: a vector that grows and the text of a message are seen.
TEST(AllocationCounter, SeesAllocations) {
  Counted counted;
  std::vector<int> grown;
  grown.resize(100);
  const std::string text = "Spieler " + std::to_string(2) + " hat gewonnen";
  EXPECT_GE(counted.Made(), 2) << text;
#ifdef PLUMPSEL_COUNTS_MALLOC
  const long before = counted.Made();
  const QImage image(8, 8, QImage::Format_RGB32);
  EXPECT_GT(counted.Made(), before);
#endif
}

}  // namespace
}  // namespace plumpsel::test
