#pragma once
// Tests only: a rig whose state the test sets and which records every request it was given. By
// default it follows a request at once, as a radio on a fast link would; a rig that does not
// answer refuses requests, as the real one does. A test that uses it links korval_rig.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "rig/rig.h"
#include "rig/rig_mode.h"

namespace korval {

class FakeRig : public Rig {
 public:
  FakeRig() { state.answering = true; }

  RigState State() const override { return state; }

  TuneResult Tune(const TuneRequest& request) override {
    if (!state.answering) {
      ++dropped;
      return TuneResult::NotAnswering;
    }
    requests.push_back(request);
    if (followsRequests) {
      state.frequencyHz = request.frequencyHz;
      if (request.mode != RigMode::None) {
        state.mode = request.mode;
        state.modeName = std::string(RigModeName(request.mode));
      }
    }
    return TuneResult::Posted;
  }

  std::optional<RigFault> TakeFault() override {
    if (faults.empty()) return std::nullopt;
    RigFault fault = faults.front();
    faults.pop_front();
    return fault;
  }

  // Sets the radio silent (with a fault to report) or answering again.
  void Fail(RigFault fault) {
    state.answering = false;
    faults.push_back(std::move(fault));
  }

  RigState state;
  bool followsRequests = true;
  std::vector<TuneRequest> requests;  // every request taken, in order
  int dropped = 0;                    // requests refused while not answering
  std::deque<RigFault> faults;
};

}  // namespace korval
