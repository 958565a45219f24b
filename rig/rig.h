#pragma once
// The radio behind an interface: what the program last heard from it, and the one thing it asks
// of it (go to a frequency and mode). The real one talks to Hamlib on a thread of its own, so
// nothing here ever waits for the radio; a fake for tests lives in tests/support/.
#include <cstdint>
#include <optional>
#include <string>

namespace korval {

// The modes the program sets, and Other for anything else the radio may be in (AM, FM, ...).
// None: in a request, leave the radio's mode as it is; in the state, the mode is not known yet.
enum class RigMode : uint8_t { None, Cw, Lsb, Usb, PktUsb, Other };

// What the radio said the last time it answered.
struct RigState {
  bool answering = false;    // the last poll got an answer
  int64_t frequencyHz = 0;   // 0 until the radio first answered
  RigMode mode = RigMode::None;
  std::string modeName;      // the radio's mode as Hamlib names it ("USB", "PKTUSB", "AM"), empty until known
  bool hasDataMode = false;  // the radio has a data mode (PKTUSB), known once it answered

  bool operator==(const RigState&) const = default;
};

struct TuneRequest {
  int64_t frequencyHz = 0;
  RigMode mode = RigMode::None;  // None: the frequency only

  bool operator==(const TuneRequest&) const = default;
};

enum class TuneResult : uint8_t {
  Posted,        // on its way to the radio
  NotAnswering,  // dropped, not kept for later: the radio does not answer now
};

// What went wrong, for one line in the monitor window.
enum class RigFaultKind : uint8_t {
  UnknownModel,  // Hamlib has no such model number; nothing is retried
  NotOpened,     // the port could not be opened (no device, a rigctld that refuses, a bad setting)
  NotAnswering,  // the radio stopped answering; it is retried every few seconds
};
struct RigFault {
  RigFaultKind kind = RigFaultKind::NotAnswering;
  std::string subject;  // the model number or the port
  std::string reason;   // Hamlib's own text of the error; may be empty

  bool operator==(const RigFault&) const = default;
};

class Rig {
 public:
  virtual ~Rig() = default;
  // The last known state. Returns at once, whatever the radio does.
  virtual RigState State() const = 0;
  // Queues the request for the radio and returns at once. While the radio does not answer, the
  // request is dropped and NotAnswering says so, so that the caller can tell the user.
  virtual TuneResult Tune(const TuneRequest& request) = 0;
  // A failure not yet reported, each one once; nullopt when there is none. One failure stands for
  // a whole time without an answer: the retries that fail as well are not reported again.
  virtual std::optional<RigFault> TakeFault() = 0;
};

}  // namespace korval
