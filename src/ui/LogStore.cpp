/*
 * Packs the lines of each block into one byte string, with the end position of each line beside
 * it. firstLine_ and firstChar_ hold running totals per block, so a lookup finds its block by
 * binary search and then works only inside it. Append extends these totals as it goes, while
 * Replace rebuilds the touched blocks and has Renumber correct the totals from there on.
 */
#include "LogStore.h"

#include <algorithm>
#include <cstring>

namespace plumpsel::ui {

std::size_t LogStore::BlockOf(qsizetype line) const {
  const auto it = std::upper_bound(firstLine_.begin(), firstLine_.end(), line);
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - firstLine_.begin() - 1));
}

// A line begins where the one before it ends; the mark has to be masked off both ends before they
// serve as positions.
QString LogStore::LineIn(const Block& block, std::size_t i) const {
  const std::uint32_t begin = i == 0 ? 0 : block.ends[i - 1] & ~kUtf8;
  const std::uint32_t end = block.ends[i] & ~kUtf8;
  const char* data = block.bytes.data() + begin;
  const auto size = static_cast<qsizetype>(end - begin);
  return (block.ends[i] & kUtf8) != 0 ? QString::fromUtf8(data, size)
                                      : QString::fromLatin1(data, size);
}

qsizetype LogStore::LengthIn(const Block& block, std::size_t i) const {
  const std::uint32_t begin = i == 0 ? 0 : block.ends[i - 1] & ~kUtf8;
  const std::uint32_t end = block.ends[i] & ~kUtf8;
  // Bytes of UTF-8 are not characters, so a marked line must be decoded to be counted; for the
  // others the byte count is the length.
  if ((block.ends[i] & kUtf8) != 0) return LineIn(block, i).size();
  return static_cast<qsizetype>(end - begin);
}

QString LogStore::Line(qsizetype line) const {
  if (line < 0 || line >= lines_) return {};
  const std::size_t b = BlockOf(line);
  return LineIn(blocks_[b], static_cast<std::size_t>(line - firstLine_[b]));
}

qsizetype LogStore::LineLength(qsizetype line) const {
  if (line < 0 || line >= lines_) return 0;
  const std::size_t b = BlockOf(line);
  return LengthIn(blocks_[b], static_cast<std::size_t>(line - firstLine_[b]));
}

void LogStore::Encode(Block& block, QStringView line) {
  // Characters below 0x100 take one byte each in Latin-1; a single one above turns the whole line
  // to UTF-8.
  const bool latin1 =
      std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x100; });
  if (latin1) {
    for (QChar c : line) block.bytes.push_back(static_cast<char>(c.unicode()));
  } else {
    const QByteArray utf8 = line.toUtf8();
    block.bytes.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  }
  block.ends.push_back(static_cast<std::uint32_t>(block.bytes.size()) | (latin1 ? 0 : kUtf8));
  block.chars += line.size();
}

// A full block is trimmed to its size once: it is never appended to again.
void LogStore::CloseLast() {
  if (blocks_.empty()) return;
  blocks_.back().bytes.shrink_to_fit();
  blocks_.back().ends.shrink_to_fit();
}

void LogStore::Append(QStringView line) {
  if (blocks_.empty() || blocks_.back().ends.size() >= kBlockLines) {
    CloseLast();
    Block block;
    block.ends.reserve(kBlockLines);
    // Room for a block of the program's lines, so that it grows without moving.
    block.bytes.reserve(kBlockLines * 48);
    blocks_.push_back(std::move(block));
    firstLine_.push_back(lines_);
    firstChar_.push_back(chars_);
  }
  Encode(blocks_.back(), line);
  ++lines_;
  chars_ += line.size();
}

void LogStore::Clear() {
  blocks_ = {};
  firstLine_ = {};
  firstChar_ = {};
  lines_ = 0;
  chars_ = 0;
}

// The totals before block from must be right already, since counting goes on from the last of
// them.
void LogStore::Renumber(std::size_t from) {
  firstLine_.resize(blocks_.size());
  firstChar_.resize(blocks_.size());
  qsizetype line = from == 0 ? 0 : firstLine_[from - 1] + blocks_[from - 1].ends.size();
  qsizetype chars = from == 0 ? 0 : firstChar_[from - 1] + blocks_[from - 1].chars;
  for (std::size_t b = from; b < blocks_.size(); ++b) {
    firstLine_[b] = line;
    firstChar_[b] = chars;
    line += static_cast<qsizetype>(blocks_[b].ends.size());
    chars += blocks_[b].chars;
  }
  lines_ = line;
  chars_ = chars;
}

void LogStore::Replace(qsizetype first, qsizetype count, const QStringList& lines) {
  first = std::clamp<qsizetype>(first, 0, lines_);
  // Cut after first, whose final value limits it; a first past the end therefore appends.
  count = std::clamp<qsizetype>(count, 0, lines_ - first);
  if (blocks_.empty()) {
    for (const QString& line : lines) Append(line);
    return;
  }
  // The blocks that hold the lines replaced, or the one the new lines go into.
  const std::size_t b0 = BlockOf(first);
  const std::size_t b1 = count == 0 ? b0 : BlockOf(first + count - 1);
  QStringList kept;
  const Block& head = blocks_[b0];
  for (qsizetype l = firstLine_[b0]; l < first; ++l)
    kept.push_back(LineIn(head, static_cast<std::size_t>(l - firstLine_[b0])));
  kept += lines;
  const Block& tail = blocks_[b1];
  const qsizetype tailEnd = firstLine_[b1] + static_cast<qsizetype>(tail.ends.size());
  for (qsizetype l = count == 0 ? first : first + count; l < tailEnd; ++l)
    kept.push_back(LineIn(tail, static_cast<std::size_t>(l - firstLine_[b1])));
  std::vector<Block> made;
  for (qsizetype i = 0; i < kept.size(); ++i) {
    if (made.empty() || made.back().ends.size() >= kBlockLines) made.emplace_back();
    Encode(made.back(), kept[i]);
  }
  for (Block& block : made) {
    block.bytes.shrink_to_fit();
    block.ends.shrink_to_fit();
  }
  // head and tail refer into blocks_, so neither may be used from here on.
  const auto at = blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b0),
                                blocks_.begin() + static_cast<std::ptrdiff_t>(b1) + 1);
  blocks_.insert(at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  Renumber(b0);
}

qsizetype LogStore::LineOffset(qsizetype line) const {
  if (line <= 0 || lines_ == 0) return 0;
  if (line >= lines_) return CharCount();
  const std::size_t b = BlockOf(line);
  qsizetype chars = firstChar_[b];
  for (qsizetype l = firstLine_[b]; l < line; ++l)
    chars += LengthIn(blocks_[b], static_cast<std::size_t>(l - firstLine_[b]));
  return chars + line;  // one line break after each line before it
}

qsizetype LogStore::LineAt(qsizetype offset) const {
  if (lines_ == 0 || offset <= 0) return 0;
  // The first block that starts after offset, counting its line breaks.
  std::size_t lo = 0;
  std::size_t hi = blocks_.size();
  // Block lo starts at or before offset, and hi is either past the last block or starts after
  // offset.
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (firstChar_[mid] + firstLine_[mid] <= offset)
      lo = mid;
    else
      hi = mid;
  }
  qsizetype at = firstChar_[lo] + firstLine_[lo];
  const Block& block = blocks_[lo];
  for (std::size_t i = 0; i < block.ends.size(); ++i) {
    at += LengthIn(block, i) + 1;
    if (offset < at) return firstLine_[lo] + static_cast<qsizetype>(i);
  }
  // An offset past the end of the text belongs to the last line.
  return lines_ - 1;
}

// Counts capacities, not sizes, so reserved room that holds no text yet is included.
std::size_t LogStore::Bytes() const {
  std::size_t bytes = blocks_.capacity() * sizeof(Block) +
                      (firstLine_.capacity() + firstChar_.capacity()) * sizeof(qsizetype);
  for (const Block& block : blocks_)
    bytes += block.bytes.capacity() + block.ends.capacity() * sizeof(std::uint32_t);
  return bytes;
}

}  // namespace plumpsel::ui
