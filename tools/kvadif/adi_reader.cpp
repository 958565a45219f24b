/*
 * Cuts a byte stream into tags and values with a small state machine and hands each finished
 * record to a callback. Feed moves through text, name, length, type and value; a ">" in any of the
 * tag states leads to CloseTag, which decides whether a field, a record end, the header end or the
 * end of the data was read. All progress is held in members, so a chunk may stop at any byte.
 * Finish has to follow the last Feed, or a record still open is never delivered.
 */
#include "tools/kvadif/adi_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/ascii.h"

namespace korval {
namespace {

// Bytes a field name may hold: printable ASCII without the characters that frame a tag.
constexpr bool IsNameByteSlow(unsigned char c) {
  return c > ' ' && c < 0x7F && c != '<' && c != '>' && c != ':' && c != ',' && c != '{' && c != '}';
}
constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = IsNameByteSlow(static_cast<unsigned char>(c));
  return table;
}();
// The cast keeps bytes from 0x80 up from turning into negative indexes where char is signed.
bool IsNameByte(char c) { return kNameBytes[static_cast<unsigned char>(c)]; }

// The two fixed parts take 8 characters, so the size test demands at least one more between them;
// without it "APP_EOF" would match, its underscore used twice. The name must already be in upper
// case.
bool IsEndOfData(const std::string& name) {
  return name.size() > 8 && name[0] == 'A' && name.starts_with("APP_") && name.ends_with("_EOF");
}

std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text) shown += (c >= ' ' && c < 0x7F) ? c : '?';
  return shown;
}

}  // namespace

AdiReader::AdiReader(RecordSink sink) : sink_(std::move(sink)) {}

std::string AdiReader::Position() const { return "line " + std::to_string(tagLine_); }

// Only the first fault of a record is kept. The line is set as well, so a record that opens with a
// broken tag still has a position.
void AdiReader::Fault(const std::string& why) {
  if (record_.line == 0) record_.line = tagLine_;
  if (record_.fault.empty()) record_.fault = why;
}

void AdiReader::StartTag() {
  state_ = State::Name;
  tagLine_ = line_;
  name_.clear();
  type_.clear();
  hasLength_ = false;
  lengthDigits_ = 0;
  length_ = 0;
}

void AdiReader::BrokenTag(const std::string& why) {
  // Header text is free text: a "<" in it means nothing.
  if (inRecords_ || !headerText_) Fault(why + " (" + Position() + ")");
  state_ = State::Text;
}

void AdiReader::EndOfRecord() {
  inRecords_ = true;
  // The sink gets a reference to the one record that is reused, cleared right after the call, so
  // whoever keeps the record must copy it.
  if (!record_.Empty()) sink_(record_);
  record_.Clear();
  fieldsSeen_ = false;
}

void AdiReader::FieldDone() {
  state_ = State::Text;
  field_ = -1;
}

void AdiReader::CloseTag() {
  if (name_.empty()) {
    BrokenTag("a tag without a name");
    return;
  }
  if (!hasLength_) {
    state_ = State::Text;
    if (name_ == "EOR") {
      EndOfRecord();
    } else if (name_ == "EOH") {
      // What came before were header fields, not a contact.
      headerClosed_ = true;
      inRecords_ = true;
      // Header fields have set the record's line, and perhaps values or a fault; left in place
      // they would leak into the first contact.
      record_.Clear();
      fieldsSeen_ = false;
    } else if (IsEndOfData(name_)) {
      ended_ = true;
    } else {
      BrokenTag("<" + Shown(name_) + "> without a length");
    }
    return;
  }
  if (lengthDigits_ == 0) {
    BrokenTag("<" + Shown(name_) + ":> without a length");
    return;
  }
  // Nine digits can still say 999999999, far above the 16777216 allowed, so the value needs its
  // own check.
  if (length_ > kAdiValueMax) {
    BrokenTag("field " + Shown(name_) + " with a length of " + std::to_string(length_) + " bytes");
    return;
  }
  if (IsEndOfData(name_)) {
    ended_ = true;
    state_ = State::Text;
    return;
  }
  // Broken tags before the first field of a record are a piece of their own: counted as one
  // unreadable record, they do not spoil the record that follows them.
  if (!fieldsSeen_ && record_.Malformed()) {
    // In "<CA<CALL:4>G4AB<EOR>" the broken "<CA" goes out here alone, and the G4AB record that
    // follows is good.
    sink_(record_);
    record_.Clear();
  }
  fieldsSeen_ = true;
  field_ = -1;
  if (const std::optional<AdifField> field = AdifFieldNamed(name_)) {
    field_ = static_cast<int>(*field);
    if (record_.line == 0) record_.line = tagLine_;
    const auto index = static_cast<std::size_t>(field_);
    if (record_.present[index]) Fault("field " + name_ + " twice, an <EOR> may be missing (" + Position() + ")");
    record_.present[index] = true;
    // Value bytes are appended, so a repeated field has to start from empty.
    record_.values[index].clear();
  } else if (record_.line == 0) {
    // An unused field also marks where the record begins, so a record made only of such fields is
    // not Empty and still reaches the sink.
    record_.line = tagLine_;
  }
  remaining_ = length_;
  if (remaining_ == 0) {
    // A zero length must not enter the Value state: if the file stopped right there, Finish would
    // report a field cut short.
    FieldDone();
  } else {
    state_ = State::Value;
  }
}

void AdiReader::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  if (!started_ && p != end) {
    // Waits for a real byte, since an empty first chunk has none to look at.
    started_ = true;
    headerText_ = *p != '<';
  }
  while (p != end && !ended_) {
    switch (state_) {
      case State::Text: {
        const void* found = std::memchr(p, '<', static_cast<std::size_t>(end - p));
        const char* stop = found != nullptr ? static_cast<const char*>(found) : end;
        line_ += static_cast<std::uint64_t>(std::count(p, stop, '\n'));
        p = stop;
        if (p != end) {
          ++p;
          StartTag();
        }
        break;
      }
      case State::Name: {
        // The whole run of name bytes at once: this state sees every field of the file.
        const char* run = p;
        // The inner minimum keeps the unsigned subtraction from wrapping. At the limit the run
        // stops, and the next byte must end the name or the tag is broken.
        const std::size_t room = kAdiNameMax - std::min(kAdiNameMax, name_.size());
        while (run != end && static_cast<std::size_t>(run - p) < room && IsNameByte(*run)) ++run;
        for (const char* q = p; q != run; ++q) name_ += AsciiUpper(*q);
        p = run;
        if (p == end) break;
        const char c = *p++;
        if (c == '>') {
          CloseTag();
        } else if (c == ':') {
          hasLength_ = true;
          state_ = State::Length;
        } else if (c == '<') {
          // BrokenTag comes before StartTag, which overwrites tagLine_ and name_; the message
          // needs those of the old tag.
          BrokenTag("a tag that a \"<\" interrupts");
          StartTag();
        } else if (!IsNameByte(c) || name_.size() >= kAdiNameMax) {
          if (c == '\n') ++line_;
          BrokenTag(name_.empty() ? "a \"<\" that begins no tag" : "a broken tag <" + Shown(name_));
        } else {
          name_ += AsciiUpper(c);
        }
        break;
      }
      case State::Length: {
        const char c = *p++;
        // Leading zeros count as digits, so "00000000004" is refused. Nine digits cannot overflow
        // length_.
        if (c >= '0' && c <= '9' && lengthDigits_ < kAdiLengthDigitsMax) {
          ++lengthDigits_;
          length_ = length_ * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c >= '0' && c <= '9') {
          BrokenTag("field " + Shown(name_) + " with a length of more than " + std::to_string(kAdiLengthDigitsMax) +
                    " digits");
        } else if (c == '>') {
          CloseTag();
        } else if (c == ':') {
          state_ = State::Type;
        } else if (c == '<') {
          BrokenTag("a tag that a \"<\" interrupts");
          StartTag();
        } else {
          if (c == '\n') ++line_;
          BrokenTag("field " + Shown(name_) + " with a length that is not a number");
        }
        break;
      }
      case State::Type: {
        const char c = *p++;
        if (c == '>') {
          CloseTag();
        } else if (c == '<') {
          BrokenTag("a tag that a \"<\" interrupts");
          StartTag();
        } else if (!IsNameByte(c) || type_.size() >= kAdiTypeMax) {
          if (c == '\n') ++line_;
          BrokenTag("field " + Shown(name_) + " with a broken type");
        } else {
          type_ += c;
        }
        break;
      }
      case State::Value: {
        const auto available = static_cast<std::uint64_t>(end - p);
        const std::size_t take = static_cast<std::size_t>(std::min(remaining_, available));
        if (field_ >= 0) {
          std::string& value = record_.values[static_cast<std::size_t>(field_)];
          const std::size_t room = kAdifValueKept - std::min(kAdifValueKept, value.size());
          // For a 5000-byte value the first 1024 bytes are stored, yet all 5000 are consumed
          // below, so the next tag is found in the right place.
          value.append(p, std::min(take, room));
        }
        line_ += static_cast<std::uint64_t>(std::count(p, p + take, '\n'));
        p += take;
        remaining_ -= take;
        if (remaining_ == 0) FieldDone();
        break;
      }
    }
  }
}

void AdiReader::Finish() {
  if (!ended_) {
    if (state_ == State::Value) {
      Fault("the file ends inside field " + Shown(name_) + " (" + Position() + ")");
    } else if (state_ != State::Text) {
      BrokenTag("the file ends inside a tag");
    }
  }
  state_ = State::Text;
  if (!record_.Empty()) {
    // A more exact fault, such as a file that ends inside a field, was set above and is not
    // replaced. After an end-of-data tag a record still open gets this one.
    if (record_.fault.empty()) record_.fault = "no <EOR> before the end of the data";
    sink_(record_);
  }
  record_.Clear();
}

}  // namespace korval
