// What the flash and read command tests share: files in the test's
// temporary folder, removed after each case, random images, and a
// simulated bus from --simulate options.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sim/options.h"
#include "sim/usb_sim.h"

namespace zq::test {

class CommandTestFiles : public ::testing::Test {
protected:
    // Each fixture names its files with its own prefix, so fixtures running
    // side by side under ctest never share one.
    explicit CommandTestFiles(std::string prefix) : prefix_(std::move(prefix)) {}

    // A name in the temporary folder, with no file there yet.
    std::string Path(const std::string& name) {
        std::string path = ::testing::TempDir() + prefix_ + name;
        std::remove(path.c_str());
        written_.push_back(path);
        return path;
    }
    std::string Write_File(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = Path(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    static std::vector<uint8_t> File_Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string File_Text(const std::string& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<uint8_t> Random_Bytes(size_t n, unsigned seed) {
        std::mt19937 gen(seed);
        std::vector<uint8_t> v(n);
        for (auto& b : v) b = static_cast<uint8_t>(gen());
        return v;
    }
    static std::unique_ptr<sim::SimulatedUsb> Bus(const std::string& options) {
        return sim::SimulatedUsb::With_Board(*sim::Parse_Options(options));
    }
    void TearDown() override {
        for (const auto& p : written_) std::remove(p.c_str());
    }

private:
    std::string prefix_;
    std::vector<std::string> written_;
};

}  // namespace zq::test
