#include "run_program.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// The paths are UTF-8, on Windows too.
void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(path), ignored);
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream file(std::filesystem::u8path(path));
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream file(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    file << content;
}
