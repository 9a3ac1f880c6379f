// The Win32 side of the runner: CreateProcess with three pipes, so that the
// same end-to-end tests run on Windows (and under wine).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "run_program.h"

namespace {

// The tests hold their texts, paths and arguments in UTF-8.
std::wstring Wide(const std::string& utf8) { return std::filesystem::u8path(utf8).native(); }

void Check(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error(what + " failed (error " + std::to_string(GetLastError()) + ")");
}

// One argument as the C runtime's command-line parser reads it back.
std::string QuoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char ch : argument) {
        if (ch == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote.
        quoted.append(ch == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(ch);
    }
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

std::string ReadAll(HANDLE pipe) {
    std::string data;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        data.append(buffer, got);
    return data;
}

void WriteAll(HANDLE pipe, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 65536));
        DWORD written = 0;
        // Fails once the program has ended without reading everything.
        if (!::WriteFile(pipe, data.data() + done, chunk, &written, nullptr)) break;
        done += written;
    }
}

std::string WithoutCarriageReturns(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        text.push_back(raw[i]);
    }
    return text;
}

}  // namespace

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& input, const std::string& workdir,
                      const ChildSetup& setup) {
    const std::string unavailable = SetupUnavailable(setup);
    if (!unavailable.empty()) throw std::runtime_error(unavailable);
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inWrite, outRead, errRead;
    PROCESS_INFORMATION process{};
    std::string commandLine = QuoteArgument(binary);
    for (const auto& a : args) commandLine += " " + QuoteArgument(a);
    // Wine, busy with many test programs at once, now and then fails to
    // start one with ERROR_INTERNAL_ERROR; nothing has run then, so it is
    // tried again.
    for (int attempt = 1;; ++attempt) {
        HANDLE inRead, outWrite, errWrite;
        Check(CreatePipe(&inRead, &inWrite, &inheritable, 0), "CreatePipe");
        Check(CreatePipe(&outRead, &outWrite, &inheritable, 0), "CreatePipe");
        Check(CreatePipe(&errRead, &errWrite, &inheritable, 0), "CreatePipe");
        // Only the program's ends are inherited: otherwise it would hold our
        // end of its standard input open, and the reads here would never end.
        for (HANDLE own : {inWrite, outRead, errRead})
            SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
        std::wstring wideCommandLine = Wide(commandLine);
        const BOOL started =
            CreateProcessW(Wide(binary).c_str(), wideCommandLine.data(), nullptr, nullptr, TRUE, 0,
                           nullptr, Wide(workdir).c_str(), &startup, &process);
        const DWORD startError = GetLastError();
        for (HANDLE theirs : {inRead, outWrite, errWrite}) CloseHandle(theirs);
        if (started) break;
        for (HANDLE own : {inWrite, outRead, errRead}) CloseHandle(own);
        if (startError != ERROR_INTERNAL_ERROR || attempt == 5)
            throw std::runtime_error("CreateProcess " + binary + " failed (error " +
                                     std::to_string(startError) + ")");
        Sleep(100 * attempt);
    }
    CloseHandle(process.hThread);

    ProgramRun run;
    std::thread writer([&] {
        WriteAll(inWrite, input);
        CloseHandle(inWrite);
    });
    std::thread errReader([&] { run.rawErr = ReadAll(errRead); });
    run.rawOut = ReadAll(outRead);
    errReader.join();
    writer.join();
    CloseHandle(outRead);
    CloseHandle(errRead);

    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    // Exception codes (0xC0000005 and the like) are crashes, not exits.
    run.exitCode = (code & 0xC0000000u) == 0xC0000000u ? -1 : static_cast<int>(code);
    run.out = WithoutCarriageReturns(run.rawOut);
    run.err = WithoutCarriageReturns(run.rawErr);
    return run;
}

std::string MakeTempDir() {
    static std::uint64_t counter = 0;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        const std::string path =
            (base / ("quarvenik-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(GetTickCount64()) + "-" + std::to_string(++counter)))
                .string();
        // Creating it is the test for its being new.
        if (CreateDirectoryA(path.c_str(), nullptr)) return path;
        Check(GetLastError() == ERROR_ALREADY_EXISTS, "CreateDirectory " + path);
    }
}

// The runner's pipes give the program no console: it writes in the OEM
// code page, as does every console program into a pipe.
std::string ConsoleBytes(const std::string& text) {
    const std::wstring wide = Wide(text);
    if (wide.empty()) return std::string();
    const UINT codePage = GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : GetOEMCP();
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// A job's memory limit would be the nearest to an address-space limit, but
// it counts other memory, and wine does not enforce it.
std::string SetupUnavailable(const ChildSetup& setup) {
    if (setup.fileSizeLimit >= 0) return "Windows has no file-size limit for a process";
    if (setup.addressSpaceLimit >= 0) return "Windows has no address-space limit for a process";
    if (setup.processorSeconds >= 0) return "Windows has no processor-time limit for a process";
    if (setup.unprivileged) return "Windows has no user nobody to run the program as";
    return "";
}

bool EndedBySignal(int, int) { return false; }

std::string PosixUnavailable() {
    return "needs POSIX: permission bits, symbolic links, sockets, signals, /proc, a shell with "
           "ulimit";
}

bool StartedByRoot() { return false; }

int SignalNumber(const std::string&) { return 0; }

long long FreeUserId() { return -1; }

bool MakeSocketFile(const std::string&) { return false; }
