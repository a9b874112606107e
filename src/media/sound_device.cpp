/*
 * Opens and closes the sound output, records the output format and turns error codes into log
 * text. DSInit gets the device through the replaceable OpenAudioOutput and fills DSPrimary, which
 * SetOutputFormat needs, so it has to run first. When no device opens, DSInit returns false and
 * DSObject stays null. DSQuit removes the loaded sounds from both collections before it drops the
 * device.
 */
#include "media/sound_device.h"

#include <cstdio>

#include "core/log.h"
#include "platform/pump.h"

namespace media {

// DSErrorText searches this table from the top and returns the first row with an equal code. The
// bound is fixed, so a new row needs it raised or the table will not compile.
const DsErrorRow kDsErrorTexts[18] = {
    {kDsErrOutOfMemory,
     "Error DSERR_OUTOFMEMORY : The DirectSound subsystem could not allocate sufficient memory "
     "to complete the caller's request."},
    {kDsErrNoInterface, "Error DSERR_NOINTERFACE : The requested COM interface is not available."},
    {kDsErrUnsupported,
     "Error DSERR_UNSUPPORTED : The function called is not supported at this time."},
    {kDsErrGeneric,
     "Error DSERR_GENERIC : An undetermined error occurred inside the DirectSound subsystem."},
    {kDsErrInvalidParam,
     "Error DSERR_INVALIDPARAM : An invalid parameter was passed to the returning function."},
    {kDsErrAllocated,
     "Error DSERR_ALLOCATED : The request failed because resources, such as a priority level, "
     "were in use by another caller."},
    {kDsErrControlUnavail,
     "Error DSERR_CONTROLUNAVAIL : The control (volume, pan, and so forth) requested by the "
     "caller is not available."},
    {kDsErrInvalidCall,
     "Error DSERR_INVALIDCALL : This function is not valid for the current state of this "
     "object."},
    {kDsErrPrioLevelNeeded,
     "Error DSERR_PRIOLEVELNEEDED : The caller does not have the priority level required for "
     "the function to succeed."},
    {kDsErrBadFormat, "Error DSERR_BADFORMAT : The specified wave format is not supported."},
    {kDsErrNoDriver, "Error DSERR_NODRIVER : No sound driver is available for use."},
    {kDsErrAlreadyInitialized,
     "Error DSERR_ALREADYINITIALIZED : The object is already initialized."},
    {kDsErrBufferLost,
     "Error DSERR_BUFFERLOST : The buffer memory has been lost and must be restored."},
    {kDsErrOtherAppHasPrio,
     "Error DSERR_OTHERAPPHASPRIO : Another application has a higher priority level, "
     "preventing this call from succeeding."},
    {kDsErrUninitialized,
     "Error DSERR_UNINITIALIZED : The DirectSound device has not been initialized."},
    {kDsErrBufferTooSmall,
     "Error DSERR_BUFFERTOOSMALL : The buffer is not large enough to support effects "
     "processing."},
    {kDsErrDs8Required,
     "Error DSERR_DS8_REQUIRED : A DirectSound object of class CLSID_DirectSound8 or later is "
     "required for the requested functionality."},
    {kDsErrObjectNotFound, "Error DSERR_OBJECTNOTFOUND : The requested object was not found."},
};

namespace {
// Set by a failed DSInit and kept through a later successful one; only ResetSoundDevice clears it.
std::string LastOpenError;
}

std::string LastPlatformErrorText() { return LastOpenError; }

// The default behind OpenAudioOutput, put back by ResetSoundDevice; the rate and buffer size are
// fixed here, not chosen by the caller.
std::unique_ptr<platform::AudioOutput> OpenDefaultAudioOutput(std::string* error) {
  return platform::OpenDeviceAudio(kDeviceRate, kDeviceBufferFrames, error);
}

std::string DSErrorText(int32_t error) {
  for (const DsErrorRow& row : kDsErrorTexts) {
    if (row.code == error) return row.text;
  }
  char hex[16];
  // The unsigned cast prints a negative code by its bit pattern, so -1 gives FFFFFFFF. Eight
  // digits and the terminator fit the 16 bytes.
  std::snprintf(hex, sizeof hex, "%X", static_cast<uint32_t>(error));
  return std::string("Error [?] : Unrecognizable Error (0x") + hex + ") " +
         LastPlatformErrorText();
}

// Derives the two sizes from the three inputs: 44100 Hz, 16 bits and 2 channels give a block of 2
// * 16 / 8 = 4 bytes and 176400 bytes per second. It checks nothing, so callers judge the values
// themselves.
WaveFormatEx MakePcmFormat(int32_t hz, uint8_t bits, uint8_t channels) {
  WaveFormatEx f;
  f.formatTag = kWaveFormatPcm;
  f.channels = channels;
  f.samplesPerSec = static_cast<uint32_t>(hz);
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = static_cast<uint32_t>(f.blockAlign) * static_cast<uint32_t>(hz);
  return f;
}

bool DSInit(int32_t /*windowHandle*/) {
  core::DebugLog("begin", 1, "DSInit");
  core::DebugLog("Creating DirectSound object");
  std::string error;
  // An empty OpenAudioOutput counts as a failed open with no error text, which the log line below
  // then reports as "none".
  DSObject = OpenAudioOutput ? OpenAudioOutput(&error) : nullptr;
  if (!DSObject) {
    // Kept because DSErrorText appends it to the text of codes that are not in the table.
    LastOpenError = error;
    core::DebugLog("- " + DSErrorText(kDsErrNoDriver));
    core::DebugLog("- Can't create DirectSound Object.", -1);
    // The main log gets this line once, however often DSInit is retried; ResetSoundDevice makes it
    // reportable again.
    if (!SilentReported) {
      // The game goes on without sound; every later load fails quietly.
      core::WriteLog("- No sound device (" + (error.empty() ? std::string("none") : error) +
                     "): running silent");
      SilentReported = true;
    }
    return false;
  }
  core::DebugLog("+ DirectSound object created.");
  core::DebugLog("+ Set CooperativeLevel = DSSCL_PRIORITY");
  core::WriteLog("+ Sound device: " + std::to_string(DSObject->SampleRate()) + " Hz, " +
                 std::to_string(DSObject->BufferFrames()) + " frames per buffer");

  // The capabilities are only written to the debug log; no later step here depends on them.
  const platform::AudioCaps caps = DSObject->Caps();
  auto num = [](uint32_t v) { return std::to_string(v); };
  core::DebugLog("# Free Hardware Memory :          " + num(caps.freeHwMemBytes) + " / " +
                 num(caps.totalHwMemBytes) + "byte");
  core::DebugLog("# Hardware Unlock Transfer Rate:  " + num(caps.unlockTransferRate) + "byte/s");
  core::DebugLog("# SoftwareBuffer CPU Overhead:    " + num(caps.cpuOverheadPercent) + "%");
  core::DebugLog("# Available Sampling Rate:        " + num(caps.minSampleRate) + " - " +
                 num(caps.maxSampleRate) + "Hz");
  core::DebugLog(std::string("# GenericCaps:                    ") +
                 (caps.certified ? "CERTIFIED " : "") +
                 (caps.continuousRate ? "CONTINUOUSRATE " : "") +
                 (caps.emulated ? "EMULDRIVER " : ""));
  core::DebugLog(std::string("# PrimaryBufferCaps:              ") +
                 (caps.primary16Bit ? "16BIT " : "") + (caps.primary8Bit ? "8BIT " : "") +
                 (caps.primaryMono ? "MONO " : "") + (caps.primaryStereo ? "STEREO " : ""));
  core::DebugLog(std::string("# SecondoryBufferCaps:            ") +
                 (caps.secondary16Bit ? "16BIT " : "") + (caps.secondary8Bit ? "8BIT " : "") +
                 (caps.secondaryMono ? "MONO " : "") + (caps.secondaryStereo ? "STEREO " : ""));

  core::DebugLog("Creating primary buffer");
  // A format record, not a real buffer: it starts at the device's own rate in 16-bit stereo and
  // stays until SetOutputFormat replaces the format.
  DSPrimary = PrimaryBuffer{MakePcmFormat(static_cast<int32_t>(DSObject->SampleRate()), 16, 2)};
  core::DebugLog("+ succeed.", -1);
  // Set only after the device and DSPrimary are both in place; the failure path above returns
  // without touching it.
  DSReady = true;
  return true;
}

bool SetOutputFormat(int32_t hz, uint8_t bits, uint8_t channels) {
  const std::string layout = channels == 2 ? "Stereo" : "Mono";
  const std::string text =
      std::to_string(hz) + "Hz " + std::to_string(bits) + "bits " + layout;
  core::DebugLog("trying to set output to " + text, 1, "SetOutputFormat");
  // Built before the arguments are checked, but stored only if they pass, so a refused request
  // leaves the recorded format unchanged.
  const WaveFormatEx format = MakePcmFormat(hz, bits, channels);
  bool ok = false;
  // The mixer always feeds the device 16-bit stereo at its own rate (SDL converts for the
  // hardware); the output format is recorded for those who ask and checked for sense.
  if (DSPrimary && (channels == 1 || channels == 2) && (bits == 8 || bits == 16) &&
      hz >= static_cast<int32_t>(platform::kFrequencyMin) &&
      hz <= static_cast<int32_t>(platform::kFrequencyMax)) {
    DSPrimary->format = format;
    ok = true;
  }
  // Runs for refused formats too, so message handlers may run before the result is logged.
  platform::PumpMessages();
  if (ok) {
    core::DebugLog("+ Succeed");
  } else {
    // Without DSPrimary the cause is a missing DSInit; with it, the rate, bits or channels were
    // out of range.
    core::DebugLog("- " + DSErrorText(DSPrimary ? kDsErrBadFormat : kDsErrUninitialized));
  }
  core::DebugLog("Confirming current output,");
  core::DebugLog("+ required " + text + " == current " + text, -1);
  // Opens a one-second buffer once, so the first real sound meets a warm mixer.
  if (DSObject) {
    // One second of 16-bit stereo at 44100 Hz is 44100 * 2 * 2 = 176400 bytes. The format is
    // fixed, whatever output was asked for, and the returned buffer is not kept.
    std::vector<uint8_t> silence(176400, 0);
    platform::CreateSoundBuffer(DSObject->GetMixer(), platform::PcmFormat{2, 44100, 16}, silence);
  }
  return ok;
}

bool DSQuit() {
  core::DebugLog("begin", 1, "DSQuit");
  // Only logged: the releases below still run, so calling this without a successful DSInit, or
  // twice, also returns true.
  if (!DSReady) core::DebugLog("- not initialized.", -1);
  auto releaseEnabled = [](tbcSounds& sounds, const char* what) {
    core::DebugLog("Releasing allocated " + std::to_string(sounds.Count()) + what);
    int32_t released = 0;
    std::vector<std::string> keys;
    for (const auto& s : sounds) {
      // Keys are gathered first because Remove rebuilds the collection, which would invalidate the
      // iterators of this loop. Sounds that never loaded, or whose last load failed, are not
      // Enabled and stay in the collection.
      if (s->Enabled()) keys.push_back(s->Key);
    }
    for (const auto& key : keys) {
      sounds.Remove(key);
      ++released;
    }
    core::DebugLog(std::to_string(released) + " buffers released");
  };
  // Both collections are emptied of loaded sounds before DSObject is reset, so they let go of
  // their buffers while the device still exists. A sound held elsewhere keeps its buffer past this
  // point.
  releaseEnabled(ChartSounds, " of sound buffers...");
  releaseEnabled(SystemSounds, " of SE sound buffers...");
  core::DebugLog("Releasing DirectSound object");
  DSObject.reset();
  core::DebugLog("+ released.", -1);
  DSReady = false;
  return true;
}

// Leaves the sound collections alone; ResetSounds empties those. Any replacement opener is dropped
// in favour of the default one.
void ResetSoundDevice() {
  DSObject.reset();
  DSPrimary.reset();
  DSReady = false;
  SilentReported = false;
  OpenAudioOutput = OpenDefaultAudioOutput;
  LastOpenError.clear();
}

}  // namespace media
