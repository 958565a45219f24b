#include "rig/hamlib_rig.h"

#include <hamlib/rig.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace korval {

namespace {

// A rigctld gets no second try within one call: the next poll is the retry.
constexpr const char* kNetworkRetries = "0";
// How long the program's end waits for a Hamlib call still running before it leaves the thread
// to finish on its own (a serial radio that is off may take its maker's timeouts several times).
constexpr auto kStopWait = std::chrono::seconds(2);
// How long closing a radio that does not answer waits for its goodbye.
constexpr const char* kSilentCloseTimeoutMs = "100";

int DiscardDebug(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

// Hamlib writes its debug lines to stderr unless told otherwise; while the full screen is up
// nothing but the renderer may write to the terminal.
void SilenceHamlib() {
  static std::once_flag once;
  std::call_once(once, [] {
    rig_set_debug(RIG_DEBUG_NONE);
    rig_set_debug_callback(DiscardDebug, nullptr);
  });
}

// Hamlib's text of an error code: its last line, as Hamlib 4.5 puts the debug lines it saved
// before the text.
std::string ErrorText(int code) {
  const char* text = rigerror(code);
  std::string all = text ? text : "";
  while (!all.empty() && (all.back() == '\n' || all.back() == '\r' || all.back() == ' ')) all.pop_back();
  const std::size_t lineStart = all.find_last_of("\r\n");
  return lineStart == std::string::npos ? all : all.substr(lineStart + 1);
}

// Errors that come with an answer: the radio refused or lacks what was asked, but it is there.
// Every other error (a timeout, a broken line or socket, garbage) means it does not answer.
bool IsRefusal(int code) {
  switch (-code) {
    case RIG_EINVAL:
    case RIG_ENIMPL:
    case RIG_ERJCTED:
    case RIG_ETRUNC:
    case RIG_ENAVAIL:
    case RIG_ENTARGET:
    case RIG_EVFO:
    case RIG_EDOM:
      return true;
    default:
      return false;
  }
}

// Errors after which the port is closed and opened anew: the line or the socket itself broke (a
// USB adapter pulled, a rigctld restarted). A radio that merely stays silent (a timeout, a
// garbled or a "powered off" answer) keeps its port and is asked again: reopening a rigctld every
// few seconds all night while the radio behind it is off would cost a connection each time.
bool BreaksThePort(int code) {
  switch (-code) {
    case RIG_ETIMEOUT:
    case RIG_EPROTO:
    case RIG_EPOWER:
      return false;
    default:
      return true;
  }
}

rmode_t HamlibMode(RigMode mode) {
  switch (mode) {
    case RigMode::Cw: return RIG_MODE_CW;
    case RigMode::Lsb: return RIG_MODE_LSB;
    case RigMode::Usb: return RIG_MODE_USB;
    case RigMode::PktUsb: return RIG_MODE_PKTUSB;
    case RigMode::None:
    case RigMode::Other: break;
  }
  return RIG_MODE_NONE;
}

RigMode ModeOf(rmode_t mode) {
  if (mode == RIG_MODE_NONE) return RigMode::None;
  if (mode == RIG_MODE_CW) return RigMode::Cw;
  if (mode == RIG_MODE_LSB) return RigMode::Lsb;
  if (mode == RIG_MODE_USB) return RigMode::Usb;
  if (mode == RIG_MODE_PKTUSB) return RigMode::PktUsb;
  return RigMode::Other;
}

// What the main loop and the rig thread share. The rig thread holds the lock only to copy in or
// out, never during a Hamlib call.
struct Shared {
  std::mutex mutex;
  std::condition_variable wake;      // a request, or the end
  std::condition_variable finished;  // the rig thread has let go of Hamlib
  RigState state;
  std::optional<TuneRequest> request;
  std::optional<RigFault> fault;
  std::function<void()> changed;
  bool stopping = false;
  bool done = false;
};

// The rig thread: owns the Hamlib handle and makes every call on it.
class RigThread {
 public:
  RigThread(std::shared_ptr<Shared> shared, HamlibRigSetup setup, HamlibRigTiming timing)
      : shared_(std::move(shared)), setup_(std::move(setup)), timing_(timing) {}

  void Run() {
    SilenceHamlib();
    rig_ = rig_init(setup_.model);
    if (rig_ == nullptr) {
      Report(RigFaultKind::UnknownModel, std::to_string(setup_.model), "");
    } else if (const int code = Configure(); code != RIG_OK) {
      Report(RigFaultKind::NotOpened, PortName(), ErrorText(code));
    } else {
      Serve();
    }
    // A model or a setting Hamlib refuses stays refused: wait for the end without retrying.
    WaitFor(std::nullopt);
    if (rig_ != nullptr) {
      if (open_) Close();
      rig_cleanup(rig_);
    }
    std::lock_guard lock(shared_->mutex);
    shared_->done = true;
    shared_->finished.notify_all();
  }

 private:
  int SetConf(const char* name, const std::string& value) {
    return rig_set_conf(rig_, rig_token_lookup(rig_, name), value.c_str());
  }

  int Configure() {
    int code = RIG_OK;
    if (!setup_.port.empty()) code = SetConf("rig_pathname", setup_.port);
    if (code == RIG_OK && setup_.speed != 0 && rig_->caps->port_type == RIG_PORT_SERIAL) {
      code = SetConf("serial_speed", std::to_string(setup_.speed));
    }
    timeoutMs_ = std::to_string(rig_->caps->timeout);
    if (code == RIG_OK && rig_->caps->port_type == RIG_PORT_NETWORK) {
      timeoutMs_ = std::to_string(timing_.networkTimeoutMs);
      code = SetConf("timeout", timeoutMs_);
      if (code == RIG_OK) code = SetConf("retry", kNetworkRetries);
    }
    return code;
  }

  // The port in use: the one set, else the model's default.
  std::string PortName() const {
    if (!setup_.port.empty() || rig_ == nullptr) return setup_.port;
    return rig_->state.rigport.pathname;
  }

  // Opens, tunes and polls until the end; a radio that does not answer is asked again after the
  // retry interval (its port opened anew first where it broke).
  void Serve() {
    while (!Stopping()) {
      if (!open_) {
        const int code = rig_open(rig_);
        if (code != RIG_OK) {
          Lost(answeredOnce_ ? RigFaultKind::NotAnswering : RigFaultKind::NotOpened, code);
          if (!WaitFor(timing_.retryMs)) return;
          continue;
        }
        open_ = true;
        // The state must show what the radio says now, not what Hamlib remembers of it.
        rig_set_cache_timeout_ms(rig_, HAMLIB_CACHE_ALL, 0);
        hasDataMode_ = (rig_->state.mode_list & RIG_MODE_PKTUSB) != 0;
      }
      int code = TuneWaiting();
      if (code == RIG_OK) code = Poll();
      if (code != RIG_OK) {
        Lost(RigFaultKind::NotAnswering, code);
        if (!WaitFor(timing_.retryMs)) return;
        continue;
      }
      if (!WaitFor(timing_.pollMs)) return;
    }
  }

  // The request waiting, if any. A radio that merely refuses the mode still gets the frequency;
  // the mode goes first, because some radios move the frequency when the mode changes.
  int TuneWaiting() {
    std::optional<TuneRequest> request;
    {
      std::lock_guard lock(shared_->mutex);
      request.swap(shared_->request);
    }
    if (!request) return RIG_OK;
    if (request->mode != RigMode::None) {
      const int code = rig_set_mode(rig_, RIG_VFO_CURR, HamlibMode(request->mode), RIG_PASSBAND_NOCHANGE);
      if (code != RIG_OK && !IsRefusal(code)) return code;
    }
    const int code = rig_set_freq(rig_, RIG_VFO_CURR, static_cast<freq_t>(request->frequencyHz));
    return code == RIG_OK || IsRefusal(code) ? RIG_OK : code;
  }

  int Poll() {
    RigState next = LastState();
    freq_t frequency = 0;
    int code = rig_get_freq(rig_, RIG_VFO_CURR, &frequency);
    if (code == RIG_OK) next.frequencyHz = std::llround(frequency);
    else if (!IsRefusal(code)) return code;
    rmode_t mode = RIG_MODE_NONE;
    pbwidth_t width = 0;
    code = rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width);
    if (code == RIG_OK) {
      next.mode = ModeOf(mode);
      const char* name = rig_strrmode(mode);
      next.modeName = name ? name : "";
    } else if (!IsRefusal(code)) {
      return code;
    }
    next.answering = true;
    next.hasDataMode = hasDataMode_;
    answeredOnce_ = true;
    answering_ = true;
    reported_ = false;  // the next silence is news again
    Publish(next);
    return RIG_OK;
  }

  // The radio does not answer: marked, reported once for this whole silence, its port closed if
  // it broke. A request that was still waiting goes with it; new ones are refused until the radio
  // answers again.
  void Lost(RigFaultKind kind, int code) {
    answering_ = false;
    if (open_ && BreaksThePort(code)) Close();
    RigState next = LastState();
    next.answering = false;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->request.reset();
    }
    Publish(next);
    Report(kind, PortName(), ErrorText(code));
  }

  // Hamlib's close still says goodbye to the radio: to a silent one without waiting a whole
  // timeout for its answer.
  void Close() {
    if (!answering_) SetConf("timeout", kSilentCloseTimeoutMs);
    rig_close(rig_);
    if (!answering_) SetConf("timeout", timeoutMs_);
    open_ = false;
  }

  RigState LastState() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
  }

  // The changed callback runs under the lock, so that it never runs once the end has begun.
  void Publish(const RigState& next) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->state == next) return;
    shared_->state = next;
    if (!shared_->stopping && shared_->changed) shared_->changed();
  }

  void Report(RigFaultKind kind, std::string subject, std::string reason) {
    if (reported_) return;
    reported_ = true;
    std::lock_guard lock(shared_->mutex);
    shared_->fault = RigFault{kind, std::move(subject), std::move(reason)};
    if (!shared_->stopping && shared_->changed) shared_->changed();
  }

  bool Stopping() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->stopping;
  }

  // Waits the given time (none: until the end), or less when a request comes; false at the end.
  bool WaitFor(std::optional<uint32_t> ms) {
    std::unique_lock lock(shared_->mutex);
    auto ready = [this] { return shared_->stopping || shared_->request.has_value(); };
    if (ms) shared_->wake.wait_for(lock, std::chrono::milliseconds(*ms), ready);
    else shared_->wake.wait(lock, [this] { return shared_->stopping; });
    return !shared_->stopping;
  }

  std::shared_ptr<Shared> shared_;
  const HamlibRigSetup setup_;
  const HamlibRigTiming timing_;
  RIG* rig_ = nullptr;
  bool open_ = false;
  bool answeredOnce_ = false;
  bool answering_ = false;
  bool hasDataMode_ = false;
  bool reported_ = false;  // this failure, and the silence that follows it, were reported
  std::string timeoutMs_;  // the timeout of every call to the radio
};

class HamlibRig final : public Rig {
 public:
  HamlibRig(const HamlibRigSetup& setup, std::function<void()> changed, HamlibRigTiming timing)
      : shared_(std::make_shared<Shared>()) {
    shared_->changed = std::move(changed);
    // The rig thread takes no process signals: one arriving during a Hamlib read (a terminal
    // resize, say) would cut the read short and look like a radio that stopped answering.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    thread_ = std::thread([shared = shared_, setup, timing] { RigThread(shared, setup, timing).Run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~HamlibRig() override {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_all();
    const bool done = shared_->finished.wait_for(lock, kStopWait, [this] { return shared_->done; });
    lock.unlock();
    // A call that still waits for its timeouts finishes on its own; the thread keeps what it uses.
    if (done) thread_.join();
    else thread_.detach();
  }

  RigState State() const override {
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
  }

  TuneResult Tune(const TuneRequest& request) override {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->state.answering) return TuneResult::NotAnswering;
    // A request replaces one still waiting: the radio only needs to reach the newest.
    shared_->request = request;
    shared_->wake.notify_all();
    return TuneResult::Posted;
  }

  std::optional<RigFault> TakeFault() override {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->fault, std::nullopt);
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace

HamlibRigSetup RigSetupOf(const Settings& settings) {
  return HamlibRigSetup{.model = settings.rigModel, .port = settings.rigPort, .speed = settings.rigSpeed};
}

std::unique_ptr<Rig> OpenHamlibRig(const HamlibRigSetup& setup, std::function<void()> changed, HamlibRigTiming timing) {
  if (setup.model == 0) return nullptr;
  return std::make_unique<HamlibRig>(setup, std::move(changed), timing);
}

}  // namespace korval
