/*
 * Reads ADX, the XML form of a log, through expat and hands each RECORD element to a callback.
 * Feed pushes bytes into the parser, which calls back into OnStart, OnText and OnEnd; these track
 * the element depth and fill one reused record. The first fault of the file ends the reading for
 * good. Finish has to be called last: it tells expat that the document is over and delivers a
 * record left open.
 */
#include "tools/kvadif/adx_reader.h"

#include <expat.h>

#include <algorithm>
#include <climits>

#include "platform/ascii.h"

namespace korval {
namespace {

// The element depths of the ADX layout: ADX, then RECORDS, then RECORD, then its fields.
constexpr int kRecordDepth = 3;

}  // namespace

struct AdxReader::Parser {
  XML_Parser handle = XML_ParserCreate(nullptr);
  ~Parser() {
    if (handle != nullptr) XML_ParserFree(handle);
  }
};

AdxReader::AdxReader(RecordSink sink) : sink_(std::move(sink)), parser_(std::make_unique<Parser>()) {
  if (parser_->handle == nullptr) {
    // With this fault set, Feed and Finish never touch the null handle.
    fault_ = "no memory for the XML parser";
    return;
  }
  // Expat keeps this address for its callbacks, so the reader must not move while it is in use.
  XML_SetUserData(parser_->handle, this);
  XML_SetElementHandler(parser_->handle, &AdxReader::OnStart, &AdxReader::OnEnd);
  XML_SetCharacterDataHandler(parser_->handle, &AdxReader::OnText);
}

// Defined here, where Parser is a complete type, as its deletion requires.
AdxReader::~AdxReader() = default;

void AdxReader::OnStart(void* self, const char* name, const char** /*attributes*/) {
  auto& reader = *static_cast<AdxReader*>(self);
  ++reader.depth_;
  const std::string element = AsciiUpper(name);
  if (reader.depth_ == 1) {
    reader.sawRoot_ = true;
    if (element != "ADX") reader.Stop("the root element is <" + std::string(name) + ">, not <ADX>");
    return;
  }
  if (reader.recordDepth_ == 0) {
    // Depth 3 is ADX, RECORDS, RECORD. A RECORD element at another depth opens nothing.
    if (reader.depth_ == kRecordDepth && element == "RECORD") {
      reader.recordDepth_ = reader.depth_;
      reader.record_.Clear();
      reader.record_.line = XML_GetCurrentLineNumber(reader.parser_->handle);
    }
    return;
  }
  // Only the direct children of RECORD are fields; APP and USERDEF elements name no field of ours.
  if (reader.depth_ != reader.recordDepth_ + 1) return;
  if (const std::optional<AdifField> field = AdifFieldNamed(element)) {
    reader.field_ = static_cast<int>(*field);
    const auto index = static_cast<std::size_t>(reader.field_);
    if (reader.record_.present[index] && reader.record_.fault.empty()) {
      reader.record_.fault = "field " + element + " twice (line " +
                             std::to_string(XML_GetCurrentLineNumber(reader.parser_->handle)) + ")";
    }
    // Set after the check above, which would otherwise report every field as a repeat.
    reader.record_.present[index] = true;
    reader.record_.values[index].clear();
  }
}

void AdxReader::OnEnd(void* self, const char* /*name*/) {
  auto& reader = *static_cast<AdxReader*>(self);
  if (reader.recordDepth_ != 0) {
    // The depth is lowered only at the end, so here it still equals what OnStart saw for this
    // element: 3 for RECORD, 4 for a field.
    if (reader.depth_ == reader.recordDepth_) {
      reader.sink_(reader.record_);
      reader.record_.Clear();
      reader.recordDepth_ = 0;
    } else if (reader.depth_ == reader.recordDepth_ + 1) {
      reader.field_ = -1;
    }
  }
  --reader.depth_;
}

void AdxReader::OnText(void* self, const char* text, int length) {
  auto& reader = *static_cast<AdxReader*>(self);
  if (reader.field_ < 0 || length <= 0) return;
  std::string& value = reader.record_.values[static_cast<std::size_t>(reader.field_)];
  const std::size_t room = kAdifValueKept - std::min(kAdifValueKept, value.size());
  // Expat may deliver one value in several calls, so pieces are appended, up to the 1024 bytes
  // kept.
  value.append(text, std::min(static_cast<std::size_t>(length), room));
}

void AdxReader::Stop(const std::string& why) {
  if (fault_.empty()) fault_ = why;
  // Stopping makes XML_Parse return an error; as the fault is already set, Feed keeps this reason
  // instead of expat's general one.
  XML_StopParser(parser_->handle, XML_FALSE);
}

void AdxReader::Feed(std::string_view bytes) {
  while (!bytes.empty() && fault_.empty()) {
    // XML_Parse takes its length as an int, so larger input goes in pieces.
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    if (XML_Parse(parser_->handle, bytes.data(), chunk, XML_FALSE) == XML_STATUS_ERROR && fault_.empty()) {
      fault_ = std::string("not well-formed XML at line ") + std::to_string(XML_GetCurrentLineNumber(parser_->handle)) +
               ": " + XML_ErrorString(XML_GetErrorCode(parser_->handle));
    }
    bytes.remove_prefix(static_cast<std::size_t>(chunk));
  }
}

void AdxReader::Finish() {
  // The empty final call makes expat report elements that were never closed.
  if (fault_.empty() && XML_Parse(parser_->handle, "", 0, XML_TRUE) == XML_STATUS_ERROR && fault_.empty()) {
    fault_ = std::string("not well-formed XML at line ") + std::to_string(XML_GetCurrentLineNumber(parser_->handle)) +
             ": " + XML_ErrorString(XML_GetErrorCode(parser_->handle));
  }
  if (fault_.empty() && !sawRoot_) fault_ = "no <ADX> element";
  if (recordDepth_ != 0) {
    // The record the fault interrupted is counted, not used.
    if (record_.fault.empty()) record_.fault = fault_.empty() ? "the file ends inside a record" : fault_;
    sink_(record_);
    record_.Clear();
    recordDepth_ = 0;
  }
}

}  // namespace korval
