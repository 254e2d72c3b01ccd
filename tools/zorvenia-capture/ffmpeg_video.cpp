#include "tools/zorvenia-capture/ffmpeg_video.h"

namespace {

// A path as ffmpeg must read it: "file:" first, so that no name (one
// starting with '-', or holding a ':') can read as an option or a protocol.
std::string FileUrl(const std::string& path) { return "file:" + path; }

}  // namespace

std::vector<std::string> VideoEncodeArguments(const std::string& ffmpeg, const std::string& videoPath,
                                              uint32_t width, uint32_t height, uint32_t fps) {
  return {ffmpeg, "-hide_banner", "-loglevel", "error", "-y",
          // Input: the frames as read back, unscaled.
          "-f", "rawvideo", "-pix_fmt", "rgba", "-video_size",
          std::to_string(width) + "x" + std::to_string(height), "-framerate", std::to_string(fps),
          "-i", "pipe:0",
          // Output: H.264 in 4:2:0 for every player; CRF 18 looks like the
          // source. "veryfast" takes less than half the processor time of
          // "fast" for files no larger at this quality, and the encoder
          // shares the two cores with the renderer.
          "-an", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
          "-f", "mp4", FileUrl(videoPath)};
}

std::vector<std::string> MuxArguments(const std::string& ffmpeg, const std::string& videoPath,
                                      const std::string& wavPath, const std::string& outPath) {
  // Standard output cannot be rewritten at the end: there the MP4 goes out
  // in fragments, each with its own index, which players read as a stream.
  const bool toStdout = outPath == "-";
  return {ffmpeg, "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", FileUrl(videoPath), "-i",
          FileUrl(wavPath), "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k",
          "-movflags", toStdout ? "frag_keyframe+empty_moov+default_base_moof" : "+faststart", "-f", "mp4",
          toStdout ? "pipe:1" : FileUrl(outPath)};
}

bool FfmpegVideo::Start(const std::string& ffmpeg, const std::string& videoPath, uint32_t width,
                        uint32_t height, uint32_t fps, std::string* error) {
  if (width % 2 || height % 2) {
    *error = "H.264 needs an even width and height, not " + std::to_string(width) + "x" +
             std::to_string(height);
    return false;
  }
  started_ = encoder_.Start(VideoEncodeArguments(ffmpeg, videoPath, width, height, fps), error);
  return started_;
}

bool FfmpegVideo::WriteFrame(const uint8_t* rgba, size_t bytes, std::string* error) {
  if (encoder_.Write(rgba, bytes)) return true;
  *error = "ffmpeg stopped taking frames (its message is above)";
  return false;
}

bool FfmpegVideo::Finish(std::string* error) {
  if (!started_) return true;
  started_ = false;
  const int status = encoder_.Finish();
  if (status == 0) return true;
  *error = "ffmpeg failed encoding the video (status " + std::to_string(status) + ")";
  return false;
}

bool MuxVideoAndAudio(const std::string& ffmpeg, const std::string& videoPath,
                      const std::string& wavPath, const std::string& outPath, std::string* error) {
  const int status = RunToEnd(MuxArguments(ffmpeg, videoPath, wavPath, outPath), error);
  if (status == 0) return true;
  if (error->empty())
    *error = "ffmpeg failed writing " + (outPath == "-" ? std::string("to standard output") : "'" + outPath + "'") +
             " (status " + std::to_string(status) + ")";
  return false;
}
