// The lines of the ratings log, kept close to the size of their text: a log that grows by
// millions of lines costs a few bytes a line more than its characters.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plumpsel::ui {

/// The lines of the log, in blocks of a few hundred. A line of single-byte characters (all the
/// program writes) is kept as its bytes; any other line as UTF-8, marked as such. Appending adds
/// to the last block and never moves the others; replacing lines rebuilds the blocks it touches.
class LogStore {
 public:
  qsizetype LineCount() const { return lines_; }
  /// Characters of the whole text, the lines joined by one line break each.
  qsizetype CharCount() const { return lines_ == 0 ? 0 : chars_ + lines_ - 1; }
  QString Line(qsizetype line) const;
  qsizetype LineLength(qsizetype line) const;
  void Append(QStringView line);
  void Clear();
  /// Replaces count lines from first on with lines.
  void Replace(qsizetype first, qsizetype count, const QStringList& lines);
  /// Where line starts in the whole text.
  qsizetype LineOffset(qsizetype line) const;
  /// The line that holds offset of the whole text (a line break belongs to the line it ends).
  qsizetype LineAt(qsizetype offset) const;
  /// The heap the store holds, for the measurements.
  std::size_t Bytes() const;

 private:
  struct Block {
    std::string bytes;
    std::vector<std::uint32_t> ends;  // each line's end in bytes; the top bit marks UTF-8
    qsizetype chars = 0;              // characters of its lines, without line breaks
  };
  static constexpr std::uint32_t kUtf8 = 0x80000000u;
  static constexpr std::size_t kBlockLines = 256;

  std::size_t BlockOf(qsizetype line) const;
  QString LineIn(const Block& block, std::size_t i) const;
  qsizetype LengthIn(const Block& block, std::size_t i) const;
  static void Encode(Block& block, QStringView line);
  void Renumber(std::size_t from);
  void CloseLast();

  std::vector<Block> blocks_;
  std::vector<qsizetype> firstLine_;  // per block
  std::vector<qsizetype> firstChar_;  // per block, characters before it without line breaks
  qsizetype lines_ = 0;
  qsizetype chars_ = 0;
};

}  // namespace plumpsel::ui
