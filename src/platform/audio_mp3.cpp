/*
 * Turns MPEG audio held in memory into 16-bit PCM with libmpg123. The whole input is fed at once
 * and then read out in chunks until the decoder wants more, finishes or fails. Handle frees the
 * decoder on every return, and output is cut to whole frames before success is reported.
 */
#include <mpg123.h>

#include <mutex>

#include "platform/audio_decode.h"

namespace platform {
namespace {

struct Handle {
  mpg123_handle* h = nullptr;
  ~Handle() {
    if (h) {
      mpg123_close(h);
      mpg123_delete(h);
    }
  }
};

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool DecodeMpegAudio(std::span<const uint8_t> data, DecodedPcm& out, std::string* error) {
  out = DecodedPcm{};
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });  // a no-op on new versions, needed on old ones

  int err = MPG123_OK;
  Handle mh;
  mh.h = mpg123_new(nullptr, &err);
  if (!mh.h) return Fail(error, mpg123_plain_strerror(err));
  mpg123_param(mh.h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Always 16-bit signed at the stream's own rate and channels; the mixer resamples.
  mpg123_format_none(mh.h);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  // Enables each rate the library lists, mono and stereo, with signed 16-bit as the sole encoding,
  // so the decoder has no other sample type to choose.
  for (size_t i = 0; i < rateCount; ++i) {
    mpg123_format(mh.h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open_feed(mh.h) != MPG123_OK) return Fail(error, mpg123_strerror(mh.h));
  if (!data.empty() && mpg123_feed(mh.h, data.data(), data.size()) != MPG123_OK) {
    return Fail(error, mpg123_strerror(mh.h));
  }

  long rate = 0;
  int channels = 0, encoding = 0;
  bool haveFormat = false;
  unsigned char chunk[16384];
  for (;;) {
    size_t done = 0;
    const int rc = mpg123_read(mh.h, chunk, sizeof chunk, &done);
    if (rc == MPG123_NEW_FORMAT) {
      long r = 0;
      int c = 0, e = 0;
      mpg123_getformat(mh.h, &r, &c, &e);
      // Leaves before the append below, so samples of a second rate or channel count never mix
      // with the first.
      if (haveFormat && (r != rate || c != channels)) break;  // keep the first format's part
      rate = r;
      channels = c;
      encoding = e;
      haveFormat = true;
    }
    if (done > 0) {
      // Tested before the append, so the buffer never grows past the limit.
      if (out.bytes.size() + done > kMaxDecodedBytes) return Fail(error, "decoded sound too long");
      out.bytes.insert(out.bytes.end(), chunk, chunk + done);
    }
    if (rc == MPG123_OK || rc == MPG123_NEW_FORMAT) continue;
    if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;  // all bytes used
    // An error fails the call only when nothing has been decoded yet.
    if (rc == MPG123_ERR && out.bytes.empty()) return Fail(error, mpg123_strerror(mh.h));
    break;  // a damaged tail: keep what decoded
  }
  if (!haveFormat || out.bytes.empty() || encoding != MPG123_ENC_SIGNED_16 ||
      (channels != 1 && channels != 2)) {
    out = DecodedPcm{};
    return Fail(error, "no MPEG audio frame decoded");
  }
  out.format = PcmFormat{static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), 16};
  // Drops a partial last frame: with 4-byte stereo frames, 10 bytes become 8.
  out.bytes.resize(out.bytes.size() / out.format.BlockAlign() * out.format.BlockAlign());
  return true;
}

}  // namespace platform
