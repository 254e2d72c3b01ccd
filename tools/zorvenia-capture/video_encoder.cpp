#include "tools/zorvenia-capture/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <vector>

#include "tools/cli/output_file.h"

namespace {

// Seconds between keyframes: with standard output each starts a fragment
// a reader can play from.
constexpr int kKeyframeSeconds = 2;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The video encoder: H.264 where one exists in software, else MPEG-4 part 2
// or VP9 (Debian's libavcodec has libx264; other builds may not).
const AVCodec* FindVideoEncoder() {
  if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264")) return x264;
  for (AVCodecID id : {AV_CODEC_ID_H264, AV_CODEC_ID_MPEG4, AV_CODEC_ID_VP9}) {
    void* walk = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&walk))
      if (av_codec_is_encoder(codec) && codec->id == id &&
          !(codec->capabilities & AV_CODEC_CAP_HARDWARE))
        return codec;
  }
  return nullptr;
}

}  // namespace

struct VideoEncoder::State {
  OutputFile file;  // the temporary the muxer writes (not standard output)
  std::string path;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  uint32_t width = 0, height = 0;
  int64_t framesIn = 0, samplesIn = 0;
  std::vector<int16_t> pendingAudio;  // interleaved, less than one encoder frame
  bool* readerGone = nullptr;         // the encoder's own flag, which outlives this state

  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // The reason for a failed write or encode, naming the output for I/O.
  std::string Failure(const char* what, int code) {
    if (code == AVERROR(EPIPE)) *readerGone = true;
    if (code < 0 && code > -4096) return CannotWrite(path, -code);  // the system's errno
    return std::string(what) + ": " + AvError(code);
  }

  // Sends `frame` (null: drain) to `codec` and writes every packet it gives.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error) {
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) {
      *error =
          Failure(codec == video ? "cannot encode the video" : "cannot encode the audio", result);
      return false;
    }
    for (;;) {
      result = avcodec_receive_packet(codec, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) {
        *error =
            Failure(codec == video ? "cannot encode the video" : "cannot encode the audio", result);
        return false;
      }
      // Each picture lasts one frame; MP4 needs that of the last one too, or
      // its edit list cuts it off.
      if (codec == video && packet->duration == 0) packet->duration = 1;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      result = av_interleaved_write_frame(format, packet);
      if (result < 0) {
        *error = Failure("cannot write the video", result);
        return false;
      }
    }
  }

  // One encoder frame of audio from the front of pendingAudio (`count`
  // frames, the rest of a frame silent), as planar floats.
  bool EncodeAudio(int count, std::string* error) {
    if (av_frame_make_writable(sound) < 0) {
      *error = "cannot encode the audio: out of memory";
      return false;
    }
    auto* left = reinterpret_cast<float*>(sound->data[0]);
    auto* right = reinterpret_cast<float*>(sound->data[1]);
    for (int i = 0; i < sound->nb_samples; ++i) {
      left[i] = i < count ? pendingAudio[2 * i] / 32768.0f : 0.0f;
      right[i] = i < count ? pendingAudio[2 * i + 1] / 32768.0f : 0.0f;
    }
    pendingAudio.erase(pendingAudio.begin(), pendingAudio.begin() + 2 * count);
    sound->pts = samplesIn;
    samplesIn += sound->nb_samples;
    return Encode(audio, audioStream, sound, error);
  }
};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() {
  Abandon();
}

bool VideoEncoder::isOpen() const {
  return state_ != nullptr;
}
bool VideoEncoder::readerGone() const {
  return readerGone_;
}

std::string VideoEncoder::Describe() const {
  if (!state_) return {};
  return std::string(avcodec_get_name(state_->video->codec_id)) + " by " +
         state_->video->codec->name;
}

bool VideoEncoder::Open(const std::string& path, uint32_t width, uint32_t height, uint32_t fps,
                        uint32_t sampleRate, const EncoderSettings& settings, std::string* error) {
  Abandon();
  // The libraries' own chatter stays off standard error; their errors come
  // back to the caller in words.
  av_log_set_level(AV_LOG_ERROR);
  if (width % 2 || height % 2) {
    *error = "the video needs an even width and height, not " + std::to_string(width) + "x" +
             std::to_string(height);
    return false;
  }
  auto s = std::make_unique<State>();
  readerGone_ = false;
  s->readerGone = &readerGone_;
  s->path = path;
  s->width = width;
  s->height = height;
  const bool toStdout = path == "-";

  // The container: MP4 for standard output and unknown names, else the one
  // the name's extension says (.mkv: Matroska, .mov, ...).
  const AVOutputFormat* container =
      toStdout ? nullptr : av_guess_format(nullptr, path.c_str(), nullptr);
  if (!container) container = av_guess_format("mp4", nullptr, nullptr);
  if (avformat_alloc_output_context2(&s->format, container, nullptr, nullptr) < 0) {
    *error = "cannot make the video's container";
    return false;
  }

  const AVCodec* videoCodec = FindVideoEncoder();
  if (!videoCodec) {
    *error = "this libavcodec has no H.264, MPEG-4 or VP9 encoder";
    return false;
  }
  s->video = avcodec_alloc_context3(videoCodec);
  s->video->width = static_cast<int>(width);
  s->video->height = static_cast<int>(height);
  s->video->time_base = AVRational{1, static_cast<int>(fps)};
  s->video->framerate = AVRational{static_cast<int>(fps), 1};
  s->video->gop_size = static_cast<int>(fps) * kKeyframeSeconds;
  s->video->pix_fmt = AV_PIX_FMT_YUV420P;
  if (s->format->oformat->flags & AVFMT_GLOBALHEADER)
    s->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  // --crf and --preset as the encoder's own options, then --encoder-options;
  // the encoder takes what it knows and leaves the rest in the dictionary.
  AVDictionary* options = nullptr;
  const bool h264 = videoCodec->id == AV_CODEC_ID_H264;
  if (settings.crf >= 0 || h264)
    av_dict_set_int(&options, "crf", settings.crf >= 0 ? settings.crf : 18, 0);
  if (!settings.preset.empty() || h264)
    av_dict_set(&options, "preset", settings.preset.empty() ? "veryfast" : settings.preset.c_str(),
                0);
  if (!settings.options.empty() &&
      av_dict_parse_string(&options, settings.options.c_str(), "=", ":", 0) < 0) {
    av_dict_free(&options);
    *error =
        "--encoder-options takes key=value pairs joined by ':', not '" + settings.options + "'";
    return false;
  }
  int result = avcodec_open2(s->video, videoCodec, &options);
  const AVDictionaryEntry* unused = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
  const std::string unusedName = unused ? unused->key : "";
  av_dict_free(&options);
  if (result < 0) {
    *error =
        std::string("cannot start the video encoder ") + videoCodec->name + ": " + AvError(result);
    return false;
  }
  if (!unusedName.empty()) {
    *error = std::string("the video encoder ") + videoCodec->name + " has no option '" +
             unusedName + "'";
    return false;
  }

  const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!audioCodec) {
    *error = "this libavcodec has no AAC encoder";
    return false;
  }
  s->audio = avcodec_alloc_context3(audioCodec);
  s->audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  s->audio->sample_rate = static_cast<int>(sampleRate);
  av_channel_layout_default(&s->audio->ch_layout, 2);
  s->audio->bit_rate = settings.audioBitrate;
  s->audio->time_base = AVRational{1, static_cast<int>(sampleRate)};
  if (s->format->oformat->flags & AVFMT_GLOBALHEADER)
    s->audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  result = avcodec_open2(s->audio, audioCodec, nullptr);
  if (result < 0) {
    *error =
        std::string("cannot start the audio encoder ") + audioCodec->name + ": " + AvError(result);
    return false;
  }

  s->videoStream = avformat_new_stream(s->format, nullptr);
  s->audioStream = avformat_new_stream(s->format, nullptr);
  if (!s->videoStream || !s->audioStream ||
      avcodec_parameters_from_context(s->videoStream->codecpar, s->video) < 0 ||
      avcodec_parameters_from_context(s->audioStream->codecpar, s->audio) < 0) {
    *error = "cannot make the video's streams";
    return false;
  }
  s->videoStream->time_base = s->video->time_base;
  s->audioStream->time_base = s->audio->time_base;

  s->picture = av_frame_alloc();
  s->sound = av_frame_alloc();
  s->packet = av_packet_alloc();
  s->picture->format = s->video->pix_fmt;
  s->picture->width = s->video->width;
  s->picture->height = s->video->height;
  s->sound->format = s->audio->sample_fmt;
  s->sound->nb_samples = s->audio->frame_size > 0 ? s->audio->frame_size : 1024;
  av_channel_layout_copy(&s->sound->ch_layout, &s->audio->ch_layout);
  s->sound->sample_rate = s->audio->sample_rate;
  s->scaler =
      sws_getContext(s->video->width, s->video->height, AV_PIX_FMT_RGBA, s->video->width,
                     s->video->height, s->video->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s->picture || !s->sound || !s->packet || !s->scaler ||
      av_frame_get_buffer(s->picture, 0) < 0 || av_frame_get_buffer(s->sound, 0) < 0) {
    *error = "cannot start the video: out of memory";
    return false;
  }

  // A file: a temporary beside it, which the muxer opens by name (MP4's
  // index moves to the front at the end, which reads the file back).
  if (!toStdout && !s->file.Open(path, error)) return false;
  // (A device such as /dev/null has no temporary: it is written straight.)
  const std::string url =
      toStdout ? "pipe:1" : "file:" + (s->file.temporary().empty() ? path : s->file.temporary());
  // The muxer reopens its file by this name to move MP4's index to the front.
  s->format->url = av_strdup(url.c_str());
  result = avio_open(&s->format->pb, url.c_str(), AVIO_FLAG_WRITE);
  if (result < 0) {
    *error = s->Failure("cannot write the video", result);
    return false;
  }
  AVDictionary* muxing = nullptr;
  if (s->format->oformat == av_guess_format("mp4", nullptr, nullptr))
    av_dict_set(&muxing, "movflags",
                toStdout ? "frag_keyframe+empty_moov+default_base_moof" : "+faststart", 0);
  // Streamed, every fragment leaves at once instead of when a buffer fills.
  if (toStdout) s->format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
  result = avformat_write_header(s->format, &muxing);
  av_dict_free(&muxing);
  if (result < 0) {
    *error = s->Failure("cannot write the video", result);
    return false;
  }
  avio_flush(s->format->pb);
  state_ = std::move(s);
  return true;
}

bool VideoEncoder::WriteFrame(const uint8_t* rgba, std::string* error) {
  State& s = *state_;
  if (av_frame_make_writable(s.picture) < 0) {
    *error = "cannot encode the video: out of memory";
    return false;
  }
  const uint8_t* source[1] = {rgba};
  const int stride[1] = {static_cast<int>(s.width * 4)};
  sws_scale(s.scaler, source, stride, 0, static_cast<int>(s.height), s.picture->data,
            s.picture->linesize);
  s.picture->pts = s.framesIn++;
  return s.Encode(s.video, s.videoStream, s.picture, error);
}

bool VideoEncoder::WriteAudio(const int16_t* samples, uint32_t frames, std::string* error) {
  State& s = *state_;
  s.pendingAudio.insert(s.pendingAudio.end(), samples, samples + 2 * size_t{frames});
  const size_t frameSize = static_cast<size_t>(s.sound->nb_samples);
  while (s.pendingAudio.size() >= 2 * frameSize)
    if (!s.EncodeAudio(static_cast<int>(frameSize), error)) return false;
  return true;
}

bool VideoEncoder::Finish(std::string* error) {
  if (!state_) return true;
  State& s = *state_;
  // The audio's last part frame is padded with silence; then both encoders
  // give what they hold.
  bool ok = (s.pendingAudio.empty() ||
             s.EncodeAudio(static_cast<int>(s.pendingAudio.size() / 2), error)) &&
            s.Encode(s.audio, s.audioStream, nullptr, error) &&
            s.Encode(s.video, s.videoStream, nullptr, error);
  if (ok) {
    const int result = av_write_trailer(s.format);
    if (result < 0) {
      *error = s.Failure("cannot write the video", result);
      ok = false;
    }
  }
  if (ok) {
    const int result = avio_closep(&s.format->pb);
    if (result < 0) {
      *error = s.Failure("cannot write the video", result);
      ok = false;
    }
  }
  if (ok && s.path != "-") ok = s.file.Commit(error);
  if (!ok) {
    Abandon();
    return false;
  }
  state_.reset();
  return true;
}

void VideoEncoder::Abandon() {
  if (!state_) return;
  if (state_->format && state_->format->pb) avio_closep(&state_->format->pb);
  state_->file.Discard();
  state_.reset();
}
