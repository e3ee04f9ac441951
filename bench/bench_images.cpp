// bench_images [--runs N]
//
// Shrinks a 4000 x 3000 picture to 160 x 120 with each reconstruction filter
// of the image library and prints each time with its ratio to Qt's smooth
// scaling of the same picture (RGB32) and to the memory-bandwidth bound: the
// source's bytes at the memcpy rate of this run.
#include "images/dibapi.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The best of several runs, in milliseconds.
double BestMs(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_images [--runs N]\n");
            return 2;
        }
    }
    QGuiApplication app(argc, argv);
    constexpr int kWidth = 4000;
    constexpr int kHeight = 3000;
    constexpr int kTargetWidth = 160;
    constexpr int kTargetHeight = 120;

    // A picture with detail in every channel.
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (x * y) >> 8 & 0xFF);
    }
    const QByteArray dib = DibFromBitmap(picture);
    if (dib.isEmpty()) {
        std::fprintf(stderr, "cannot make the picture\n");
        return 1;
    }

    QImage scaled;
    const double qt = BestMs(runs, [&] {
        scaled = picture.scaled(kTargetWidth, kTargetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });

    // The memory-bandwidth bound: the 24-bit source's bytes at the memcpy rate.
    std::vector<char> from(size_t(dib.size()), 1);
    std::vector<char> to(size_t(dib.size()));
    const double copy = BestMs(runs, [&] { std::memcpy(to.data(), from.data(), from.size()); });

    std::printf("%d x %d -> %d x %d, best of %d runs\n", kWidth, kHeight, kTargetWidth, kTargetHeight, runs);
    std::printf("%-10s %10s %14s %14s\n", "filter", "time", "/ QImage", "/ bandwidth");
    std::printf("%-10s %7.1f ms %13.2fx %13.2fx\n", "QImage", qt, 1.0, qt / copy);
    std::printf("%-10s %7.1f ms %13.2fx %13.2fx\n", "memcpy", copy, copy / qt, 1.0);
    for (const DibFilterInfo& filter : DibFilters()) {
        QByteArray out;
        const double ms = BestMs(runs, [&] {
            out = ResampleDibHandle(dib, kTargetWidth, kTargetHeight, filter.filter, filter.support);
        });
        if (out.isEmpty()) {
            std::fprintf(stderr, "%s: resampling failed\n", filter.name);
            return 1;
        }
        std::printf("%-10s %7.1f ms %13.2fx %13.2fx\n", filter.name, ms, ms / qt, ms / copy);
    }
    std::printf("targets: Cubic <= 20x, Lanczos3 <= 30x QImage\n");
    return 0;
}
