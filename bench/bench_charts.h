// The large generated chart the chart and play benchmarks share.
#pragma once

#include <cstdio>
#include <random>
#include <string>

namespace benchcharts {

// Two base-36 digits, as charts write identifiers.
inline std::string Id(int v) {
  static const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {digits[(v / 36) % 36], digits[v % 36]};
}

// notesPerLane notes in 16 slots on each of the eight player-1 lanes per measure, background
// sounds, and a tempo change (channel 3 or 8) every fourth measure.
inline std::string BuildChart(int measures, int notesPerLane, int wavs) {
  std::mt19937 random(12345);
  std::string text;
  text += "#PLAYER 1\r\n#GENRE BENCH\r\n#TITLE benchmark chart\r\n#ARTIST bench\r\n#BPM 150\r\n";
  text += "#PLAYLEVEL 12\r\n#RANK 2\r\n#TOTAL 400\r\n";
  for (int i = 1; i <= wavs; ++i) text += "#WAV" + Id(i) + " sound" + std::to_string(i) + ".wav\r\n";
  for (int i = 1; i <= 20; ++i) text += "#BPM" + Id(i) + " " + std::to_string(120 + i * 3) + ".5\r\n";
  char head[16];
  for (int m = 0; m < measures; ++m) {
    for (int lane : {11, 12, 13, 14, 15, 16, 18, 19}) {
      std::string data(32, '0');
      for (int k = 0; k < notesPerLane; ++k) {
        const int slot = static_cast<int>(random() % 16);
        const std::string id = Id(1 + static_cast<int>(random() % wavs));
        data[static_cast<size_t>(slot * 2)] = id[0];
        data[static_cast<size_t>(slot * 2 + 1)] = id[1];
      }
      std::snprintf(head, sizeof head, "#%03d%02d:", m, lane);
      text += head + data + "\r\n";
    }
    std::snprintf(head, sizeof head, "#%03d01:", m);
    text += head + Id(1 + m % wavs) + "00" + Id(2 + m % wavs) + "00\r\n";
    if (m % 4 == 0) {
      std::snprintf(head, sizeof head, "#%03d%02d:", m, m % 8 == 0 ? 3 : 8);
      text += head + (m % 8 == 0 ? std::string("96") : Id(1 + m % 20)) + "\r\n";
    }
  }
  return text;
}

// Charts that are slow to read for their size: measures of a quarter note whose lanes hold 192
// pairs (so most notes share a position with another and are dropped as duplicates), with a
// tempo change, a stop and a BGA change on almost every measure.
inline std::string BuildDenseShortMeasureChart(int measures) {
  std::mt19937 random(777);
  std::string text = "#PLAYER 1\r\n#TITLE dense\r\n#BPM 180\r\n#STOP01 48\r\n";
  for (int i = 1; i <= 200; ++i) text += "#WAV" + Id(i) + " s" + std::to_string(i) + ".wav\r\n";
  for (int i = 1; i <= 20; ++i) text += "#BPM" + Id(i) + " " + std::to_string(150 + i) + "\r\n";
  char head[16];
  for (int m = 0; m < measures; ++m) {
    std::snprintf(head, sizeof head, "#%03d02:", m);
    text += head + std::string("0.25\r\n");
    for (int lane : {11, 12, 13, 14, 15, 16, 18, 19}) {
      std::string data;
      for (int k = 0; k < 192; ++k) data += random() % 2 == 0 ? Id(1 + static_cast<int>(random() % 200)) : "00";
      std::snprintf(head, sizeof head, "#%03d%02d:", m, lane);
      text += head + data + "\r\n";
    }
    if (m % 8 != 7) {
      std::snprintf(head, sizeof head, "#%03d08:", m);
      text += head + Id(1 + m % 20) + "00" + Id(1 + (m + 7) % 20) + "00\r\n";
      std::snprintf(head, sizeof head, "#%03d03:", m);
      text += head + std::string("00B4") + "\r\n";
      std::snprintf(head, sizeof head, "#%03d04:", m);
      text += head + Id(1 + m % 200) + "\r\n";
    }
    if (m % 4 == 1) {
      std::snprintf(head, sizeof head, "#%03d09:", m);
      text += head + std::string("0001") + "\r\n";
    }
  }
  return text;
}

// A chart written as many small #RANDOM blocks: every lane line of every measure in one of two
// branches of its own block.
inline std::string BuildRandomBlockChart(int measures) {
  std::mt19937 random(4242);
  std::string text = "#PLAYER 1\r\n#TITLE random blocks\r\n#BPM 150\r\n";
  for (int i = 1; i <= 100; ++i) text += "#WAV" + Id(i) + " s" + std::to_string(i) + ".wav\r\n";
  char head[16];
  for (int m = 0; m < measures; ++m) {
    for (int lane : {11, 12, 13, 14, 15, 16, 18, 19}) {
      text += "#RANDOM 2\r\n";
      for (int branch = 1; branch <= 2; ++branch) {
        text += "#IF " + std::to_string(branch) + "\r\n";
        std::string data(32, '0');
        for (int k = 0; k < 4; ++k) {
          const int slot = static_cast<int>(random() % 16);
          const std::string id = Id(1 + static_cast<int>(random() % 100));
          data[static_cast<size_t>(slot * 2)] = id[0];
          data[static_cast<size_t>(slot * 2 + 1)] = id[1];
        }
        std::snprintf(head, sizeof head, "#%03d%02d:", m, lane);
        text += head + data + "\r\n#ENDIF\r\n";
      }
      text += "#ENDRANDOM\r\n";
    }
  }
  return text;
}

// The same chart text with every CR LF made a lone CR (charts saved by old Mac editors).
inline std::string WithLoneCr(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += '\r';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace benchcharts
