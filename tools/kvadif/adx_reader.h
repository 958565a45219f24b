#pragma once
// ADX, the XML form of ADIF, read as a stream with expat: <ADX><HEADER>...</HEADER><RECORDS>
// <RECORD><CALL>...</CALL>...</RECORD>...</RECORDS></ADX>. Each RECORD comes out as it closes.
// XML cannot be picked up again after a fault: a file that is not well-formed ends at the fault,
// with the record it interrupts coming out as malformed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tools/kvadif/adif_record.h"

namespace korval {

class AdxReader {
 public:
  using RecordSink = std::function<void(const AdifRecord&)>;
  explicit AdxReader(RecordSink sink);
  ~AdxReader();
  AdxReader(const AdxReader&) = delete;
  AdxReader& operator=(const AdxReader&) = delete;

  void Feed(std::string_view bytes);
  void Finish();

  // The file is not well-formed XML (or not ADX): the reason with its line; empty otherwise.
  const std::string& Fault() const { return fault_; }
  bool Ended() const { return !fault_.empty(); }

 private:
  struct Parser;
  static void OnStart(void* self, const char* name, const char** attributes);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);
  void Stop(const std::string& why);

  RecordSink sink_;
  std::unique_ptr<Parser> parser_;
  AdifRecord record_;
  int depth_ = 0;          // elements open
  int recordDepth_ = 0;    // depth of the open RECORD, 0 when none
  int field_ = -1;         // the kept field whose element is open, -1 for none
  bool sawRoot_ = false;
  std::string fault_;
};

}  // namespace korval
