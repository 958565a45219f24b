#pragma once
// The ADIF text format (.adi), read as a stream: bytes go in as they come from the file, whole
// records come out, and nothing grows with the file. An optional header of free text ends at
// <EOH>; fields are <NAME:LENGTH> or <NAME:LENGTH:TYPE> in any case, followed by exactly LENGTH
// bytes whatever they are; <EOR> ends a record and an <APP_..._EOF> tag ends the data.
// Whatever stands between the fields (line ends, the "// comment" of confirmation reports) is
// passed over. A record that cannot be read comes out with its fault, so that it can be counted;
// the records after it are read as usual.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tools/kvadif/adif_record.h"

namespace korval {

// Field names longer than this are taken for garbage rather than read.
constexpr std::size_t kAdiNameMax = 100;
// A length with more digits, or above kAdiValueMax, is not believed (it would swallow the rest of
// the file): the tag counts as broken and the bytes after it are read as text.
constexpr std::size_t kAdiLengthDigitsMax = 9;
constexpr std::uint64_t kAdiValueMax = 16 * 1024 * 1024;
constexpr std::size_t kAdiTypeMax = 8;

class AdiReader {
 public:
  using RecordSink = std::function<void(const AdifRecord&)>;
  explicit AdiReader(RecordSink sink);

  // The next bytes of the file; ignored once the data have ended.
  void Feed(std::string_view bytes);
  // The end of the file: a record still open comes out as malformed.
  void Finish();

  // An <APP_..._EOF> tag was read: the rest of the file is not data.
  bool Ended() const { return ended_; }
  // An <EOH> was read: the file is an ADIF log, if one without records.
  bool HeaderClosed() const { return headerClosed_; }
  // The file began with header text that no <EOH> closed.
  bool HeaderUnclosed() const { return headerText_ && !headerClosed_; }

 private:
  enum class State { Text, Name, Length, Type, Value };

  void StartTag();
  void BrokenTag(const std::string& why);
  void CloseTag();
  void EndOfRecord();
  void FieldDone();
  void Fault(const std::string& why);
  std::string Position() const;

  RecordSink sink_;
  State state_ = State::Text;
  AdifRecord record_;
  bool started_ = false;       // a first byte has been seen
  bool headerText_ = false;    // the file begins with header text (not with "<")
  bool headerClosed_ = false;  // <EOH> was read
  bool inRecords_ = false;     // past the header: a broken tag now spoils a record
  bool fieldsSeen_ = false;    // the record being read has a field
  bool ended_ = false;
  std::uint64_t line_ = 1;
  std::uint64_t tagLine_ = 1;
  std::string name_;           // upper case
  std::string type_;
  bool hasLength_ = false;
  std::size_t lengthDigits_ = 0;
  std::uint64_t length_ = 0;
  std::uint64_t remaining_ = 0;
  int field_ = -1;             // index of the kept field being read, -1 for any other
};

}  // namespace korval
