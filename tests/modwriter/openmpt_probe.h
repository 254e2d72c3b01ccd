// Test helper: loads module bytes with libopenmpt, keeps everything it logged
// while loading, and wraps the pattern and render queries the tests use.
#pragma once

#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <string>
#include <vector>

class OpenmptProbe {
 public:
  explicit OpenmptProbe(const std::vector<uint8_t>& bytes) {
    int error = 0;
    const char* message = nullptr;
    mod_ = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), &OpenmptProbe::logLine,
                                              this, openmpt_error_func_store, nullptr, &error,
                                              &message, nullptr);
    if (message) {
      loadError_ = message;
      openmpt_free_string(message);
    }
    if (mod_) {
      warnings_ = take(openmpt_module_get_metadata(mod_, "warnings"));
    }
  }
  ~OpenmptProbe() {
    if (mod_) openmpt_module_destroy(mod_);
  }
  OpenmptProbe(const OpenmptProbe&) = delete;
  OpenmptProbe& operator=(const OpenmptProbe&) = delete;

  bool loaded() const { return mod_ != nullptr; }
  openmpt_module* get() const { return mod_; }
  const std::string& loadError() const { return loadError_; }
  // Load-time complaints: the "warnings" metadata plus every log line.
  std::string complaints() const {
    std::string all = warnings_;
    for (const auto& line : log_) all += (all.empty() ? "" : "\n") + line;
    return all;
  }

  std::string metadata(const char* key) const {
    return take(openmpt_module_get_metadata(mod_, key));
  }
  std::string sampleName(int index) const {
    return take(openmpt_module_get_sample_name(mod_, index));
  }
  int rowsOfOrder(int order) const {
    return openmpt_module_get_pattern_num_rows(mod_, openmpt_module_get_order_pattern(mod_, order));
  }
  // One column of a cell as the tracker shows it ("C-5", "S", "21", ...), by order.
  std::string cellText(int order, int row, int channel, int command) const {
    return take(openmpt_module_format_pattern_row_channel_command(
        mod_, openmpt_module_get_order_pattern(mod_, order), row, channel, command));
  }
  int cellValue(int order, int row, int channel, int command) const {
    return openmpt_module_get_pattern_row_channel_command(
        mod_, openmpt_module_get_order_pattern(mod_, order), row, channel, command);
  }
  // Renders interleaved stereo floats at 44.1 kHz from the current position to the end.
  std::vector<float> renderToEnd(size_t maxFrames = 44100u * 600u) {
    std::vector<float> out;
    std::vector<float> buf(2 * 4096);
    while (out.size() / 2 < maxFrames) {
      size_t n = openmpt_module_read_interleaved_float_stereo(mod_, 44100, 4096, buf.data());
      if (n == 0) break;
      out.insert(out.end(), buf.begin(), buf.begin() + 2 * n);
    }
    return out;
  }

 private:
  // Copies a string libopenmpt handed over and gives it back to the library.
  static std::string take(const char* text) {
    std::string s = text ? text : "";
    openmpt_free_string(text);
    return s;
  }
  static void logLine(const char* message, void* user) {
    if (message) static_cast<OpenmptProbe*>(user)->log_.emplace_back(message);
  }

  openmpt_module* mod_ = nullptr;
  std::string loadError_;
  std::string warnings_;
  std::vector<std::string> log_;
};
