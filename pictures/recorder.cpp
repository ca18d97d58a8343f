// The frame recorder: PNG frames on a pool of threads, the WebP animation on
// one thread of its own (its frames must arrive in order).
#include <png.h>
#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <webp/encode.h>
#include <webp/mux.h>

#include "pictures/pictures.h"

namespace sim {

namespace {

// A copy of a picture's pixels: rows of native 0x00RRGGBB, stride bytes
// apart. The workers never touch the surfaces themselves.
struct Frame {
    int index = 0;
    int timestamp = 0;
    std::vector<unsigned char> pixels;
    int users = 0;  // jobs not yet done with it
};

// An 8-bit RGB PNG of the pixels. Fast compression: the frames are many
// and mostly black. Only plain data lives here, since libpng reports errors
// by longjmp.
bool WritePng(const char* path, const unsigned char* pixels, int width, int height, int stride)
{
    FILE* file = fopen(path, "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_write_info(png, info);
        const uint32_t probe = 1;
        if (*reinterpret_cast<const unsigned char*>(&probe) == 1) {
            png_set_bgr(png);  // B, G, R, unused in memory
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        } else {
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
        }
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * stride));
        png_write_end(png, nullptr);
        // Set only after the last libpng call that can jump, so an error leaves it false.
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    const bool closed = fclose(file) == 0;
    return written && closed;
}

}  // namespace

// Passes frames from Add to the workers and back. The mutex guards the queues, the free list, each
// queued frame's users, closing and error. The sizes, folder, encoder and config are set before
// the first worker starts and then read without it. The encoder belongs to the animation thread
// until StopWorkers has joined it.
struct FrameRecorder::Impl {
    std::string frame_folder, animation_path;
    int quality = 70;
    bool lossless = false;
    int width = 0, height = 0, stride = 0;
    int count = 0;

    std::mutex mutex;
    // Workers wait on this for jobs and Add waits on it for a free frame, so a change wakes all
    // waiters: notify_one could wake the wrong kind.
    std::condition_variable changed;
    std::deque<Frame*> png_jobs, animation_jobs;
    std::vector<std::unique_ptr<Frame>> frames;  // all of them, reused
    std::vector<Frame*> free_frames;
    bool closing = false;
    std::string error;  // the first failure

    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config;
    std::vector<std::thread> workers;

    // Takes the mutex, so a caller must not already hold it.
    void Fail(const std::string& why)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (error.empty()) error = why;
    }
    void Release(Frame* frame)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The last of a frame's users frees it, so its pixels are not overwritten while the other
        // job still reads them.
        if (--frame->users == 0) free_frames.push_back(frame);
        changed.notify_all();
    }
    // The next job of a queue, or null once the recorder closes.
    Frame* Next(std::deque<Frame*>& jobs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return closing || !jobs.empty(); });
        // Closing alone does not end a worker: jobs still queued are handed out first, so frames
        // already added are still processed.
        if (jobs.empty()) return nullptr;
        Frame* frame = jobs.front();
        jobs.pop_front();
        return frame;
    }
    void WritePngs()
    {
        while (Frame* frame = Next(png_jobs)) {
            const std::string path = frame_folder + "/" + FrameName(frame->index);
            // A failed write does not end the loop: frames must go on being released, or Add would
            // wait for ever.
            if (!WritePng(path.c_str(), frame->pixels.data(), width, height, stride)) Fail("cannot write " + path);
            Release(frame);
        }
    }
    void EncodeAnimation()
    {
        while (Frame* frame = Next(animation_jobs)) {
            WebPPicture picture;
            if (!WebPPictureInit(&picture)) {
                Fail("the WebP encoder does not match its library");
            } else {
                picture.width = width;
                picture.height = height;
                picture.use_argb = lossless ? 1 : 0;  // a lossless frame must not pass through YUV
                // A native 0x00RRGGBB pixel is B, G, R, unused in memory.
                if (!WebPPictureImportBGRX(&picture, frame->pixels.data(), stride) ||
                    !WebPAnimEncoderAdd(encoder, &picture, frame->timestamp, &config))
                    Fail(std::string("the animation's frame ") + std::to_string(frame->index) +
                         " could not be encoded: " + WebPAnimEncoderGetError(encoder));
                WebPPictureFree(&picture);
            }
            Release(frame);
        }
    }
    // May run twice, from Finish and then from the destructor: the second time there are no
    // workers to join.
    void StopWorkers()
    {
        {
            // Under the mutex, the flag cannot change between a worker's test and its going to
            // sleep, which would lose the wake-up.
            std::lock_guard<std::mutex> lock(mutex);
            closing = true;
        }
        changed.notify_all();
        for (std::thread& worker : workers) worker.join();
        workers.clear();
    }
};

FrameRecorder::FrameRecorder(const std::string& frame_folder, const std::string& animation_path, int quality,
                             bool lossless)
    : impl_(new Impl)
{
    impl_->lossless = lossless;
    impl_->frame_folder = frame_folder;
    impl_->animation_path = animation_path;
    impl_->quality = std::max(0, std::min(100, quality));
}

FrameRecorder::~FrameRecorder()
{
    // The workers must stop before the encoder goes, since the animation thread uses it. Without a
    // call to Finish, no animation file is written.
    impl_->StopWorkers();
    if (impl_->encoder != nullptr) WebPAnimEncoderDelete(impl_->encoder);
}

std::string FrameRecorder::FrameName(int index)
{
    char name[32];
    // Pads to four digits: 7 gives frame-0007.png, and 12345 gives frame-12345.png.
    snprintf(name, sizeof name, "frame-%04d.png", index);
    return name;
}

int FrameRecorder::Count() const
{
    return impl_->count;
}

// Copies the picture into a free frame and queues it for the PNG writers and the animation. It
// blocks while all frames are in use, which bounds the memory when the workers fall behind. The
// first call fixes the size and starts the threads. Calls must come from one thread at a time,
// since count is not guarded.
void FrameRecorder::Add(const RasterSurface& picture, int timestamp_ms)
{
    Impl& impl = *impl_;
    if (impl.count == 0) {
        impl.width = picture.Width();
        impl.height = picture.Height();
        impl.stride = picture.Stride();
        WebPAnimEncoderOptions options;
        WebPAnimEncoderOptionsInit(&options);
        options.anim_params.loop_count = 0;  // loop for ever
        options.anim_params.bgcolor = 0xFF000000;
        impl.encoder = WebPAnimEncoderNew(impl.width, impl.height, &options);
        WebPConfigInit(&impl.config);
        impl.config.quality = static_cast<float>(impl.quality);  // effort, when lossless
        impl.config.lossless = impl.lossless ? 1 : 0;
        impl.config.method = impl.lossless ? 0 : 1;  // fast: the frames are many
        if (impl.encoder == nullptr) impl.Fail("the WebP animation encoder could not start");
        // The PNG writers get the cores the flight and the animation leave.
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        // With 8 cores there are 7 PNG threads and 18 frames below; with no frame folder there are
        // no PNG threads and 4 frames.
        const unsigned png_threads = impl.frame_folder.empty() ? 0 : std::max(1u, cores - 1);
        if (impl.encoder != nullptr) impl.workers.emplace_back([&impl] { impl.EncodeAnimation(); });
        for (unsigned i = 0; i < png_threads; ++i) impl.workers.emplace_back([&impl] { impl.WritePngs(); });
        // Enough frames in flight to keep every worker busy, and no more.
        for (unsigned i = 0; i < 2 * (png_threads + 1) + 2; ++i) {
            impl.frames.emplace_back(new Frame);
            impl.frames.back()->pixels.resize(static_cast<size_t>(impl.stride) * impl.height);
            impl.free_frames.push_back(impl.frames.back().get());
        }
    }
    // The copy below takes its length from the first picture's size, so a picture of another size
    // is refused: it is not counted, and Finish will report the failure.
    if (picture.Width() != impl.width || picture.Height() != impl.height || picture.Stride() != impl.stride) {
        impl.Fail("the frames changed size");
        return;
    }
    Frame* frame = nullptr;
    {
        std::unique_lock<std::mutex> lock(impl.mutex);
        impl.changed.wait(lock, [&] { return !impl.free_frames.empty(); });
        frame = impl.free_frames.back();
        impl.free_frames.pop_back();
    }
    // The frame is now in no list, so only this thread can reach it, and the copy needs no lock.
    memcpy(frame->pixels.data(), picture.Data(), frame->pixels.size());
    frame->index = impl.count++;
    frame->timestamp = timestamp_ms;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        // Both jobs must be counted before the mutex is released, or a quick worker could bring
        // users to 0 and free the frame while the other job waits.
        frame->users = 0;
        if (impl.encoder != nullptr) {
            impl.animation_jobs.push_back(frame);
            ++frame->users;
        }
        if (!impl.frame_folder.empty()) {
            impl.png_jobs.push_back(frame);
            ++frame->users;
        }
        // With no encoder and no folder, no worker would release the frame, so it goes straight
        // back.
        if (frame->users == 0) impl.free_frames.push_back(frame);
    }
    impl.changed.notify_all();
}

bool FrameRecorder::Finish(int end_ms, std::string& error)
{
    Impl& impl = *impl_;
    // Joining the workers drains both queues and leaves the encoder and error to this thread
    // alone.
    impl.StopWorkers();
    // After a failure, a PNG one included, the animation is not assembled and its file is not
    // written.
    if (impl.encoder != nullptr && impl.error.empty()) {
        WebPData data;
        WebPDataInit(&data);
        // The null frame adds no picture but ends the last one at end_ms: a last frame at 900 with
        // an end of 1000 shows for 100 ms.
        if (!WebPAnimEncoderAdd(impl.encoder, nullptr, end_ms, nullptr) ||
            !WebPAnimEncoderAssemble(impl.encoder, &data)) {
            impl.Fail(std::string("the animation could not be assembled: ") + WebPAnimEncoderGetError(impl.encoder));
        } else {
            FILE* file = fopen(impl.animation_path.c_str(), "wb");
            const bool written = file != nullptr && fwrite(data.bytes, 1, data.size, file) == data.size;
            if (file != nullptr && fclose(file) != 0) impl.Fail("cannot write " + impl.animation_path);
            if (!written) impl.Fail("cannot write " + impl.animation_path);
        }
        WebPDataClear(&data);
    }
    if (impl.count == 0) impl.Fail("no frames were recorded");
    error = impl.error;
    return impl.error.empty();
}

}  // namespace sim
