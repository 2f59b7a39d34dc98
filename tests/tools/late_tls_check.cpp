// Decodes a JPEG, a PNG and a BMP as the pack dialog does (by content, which
// loads every picture plugin Qt has), on the GUI thread and on a worker that
// then ends, and exits. It fails, naming the library, when a library that
// came in after start-up has thread-local storage: LeakSanitizer's scan of
// such a library's dynamic TLS at exit crashed on some machines, so the
// sanitizer tree links each one in from the start. A new picture or
// platform plugin that brings one in shows up here first, on any machine,
// rather than as a crash at exit on some of them. The exit itself is the
// second half of the check: under the sanitizer the leak scan runs then.
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <link.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/pack_pictures.h"

namespace {

struct LoadedObject {
    std::string name;
    bool has_tls;
};

int Collect(dl_phdr_info* info, size_t /*size*/, void* data) {
    auto* objects = static_cast<std::vector<LoadedObject>*>(data);
    objects->push_back({info->dlpi_name ? info->dlpi_name : "", info->dlpi_tls_modid != 0});
    return 0;
}

std::vector<LoadedObject> Loaded_Objects() {
    std::vector<LoadedObject> objects;
    dl_iterate_phdr(Collect, &objects);
    return objects;
}

bool Decode_All(const QString& folder) {
    bool ok = true;
    for (const char* name : {"photo.jpg", "clear.png", "wide.bmp"}) {
        const std::string path = (folder + "/" + name).toStdString();
        const auto picture = zq::pack::Read_Picture(path, 0xFFFFFF);
        if (!picture) {
            std::fprintf(stderr, "late_tls_check: %s\n", picture.reason().c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::set<std::string> at_start;
    for (const LoadedObject& o : Loaded_Objects()) at_start.insert(o.name);

    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    QImage clear(33, 17, QImage::Format_ARGB32);
    clear.fill(qRgba(0, 128, 255, 100));
    if (!photo.save(dir.filePath("photo.jpg"), "JPEG", 90) ||
        !clear.save(dir.filePath("clear.png"), "PNG") ||
        !photo.save(dir.filePath("wide.bmp"), "BMP")) {
        std::fprintf(stderr, "late_tls_check: cannot write the test pictures\n");
        return 1;
    }

    bool decoded = Decode_All(dir.path());
    // A thread that decodes and ends: its TLS blocks are made and freed
    // before the exit-time scan, as the tool's worker threads' are.
    std::thread worker([&] { decoded = Decode_All(dir.path()) && decoded; });
    worker.join();
    if (!decoded) return 1;

    int late = 0;
    for (const LoadedObject& o : Loaded_Objects()) {
        if (!o.has_tls || at_start.count(o.name)) continue;
        std::fprintf(stderr,
                     "late_tls_check: %s has thread-local storage and was loaded after start-up; "
                     "link it into the sanitizer tree's programs from the start\n",
                     o.name.c_str());
        ++late;
    }
    return late ? 1 : 0;
}
