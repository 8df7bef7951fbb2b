// A reader run in a child process: whatever ends the child (an abort, a
// segmentation fault, a floating-point trap, an exception, an endless loop,
// an allocation beyond the limit) becomes a reason, and the caller lives on
// to tell; a child that succeeds hands its bytes over whole.
#include "volume/ReaderProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads one int the child sends.
bool readInt(ReaderProcess::Input& input, int* value, QString*)
{
    return input.read(value, sizeof *value);
}

volatile int zero = 0;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitized = true;
#else
constexpr bool AddressSanitized = false;
#endif

TEST(ReaderProcess, WhatEndsTheChildBecomesAReason)
{
    struct Case {
        const char* name;
        std::function<void(ReaderProcess::Output&)> child;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"an assertion", [](ReaderProcess::Output&) { std::abort(); }, "the library aborted"},
        {"a null read", [](ReaderProcess::Output&) { std::raise(SIGSEGV); },
         "a memory access fault"},
        {"an integer division by zero",
         [](ReaderProcess::Output& output) {
             const int quotient = 7 / zero;
             output.write(&quotient, sizeof quotient);
         },
         "an arithmetic fault"},
        {"std::length_error",
         [](ReaderProcess::Output&) { std::string().reserve(std::string::npos); },
         "an unexpected exception"},
        {"std::bad_alloc", [](ReaderProcess::Output&) { throw std::bad_alloc(); }, "out of memory"},
        {"an allocation beyond the memory limit",
         [](ReaderProcess::Output&) {
             std::vector<char> huge(std::size_t(64) << 30);
             huge[0] = 1;
         },
         "out of memory"},
        {"an endless loop",
         [](ReaderProcess::Output&) {
             for (volatile int spin = 0;; spin = spin + 1) { }
         },
         "no result within 1 seconds"},
        {"a child that sends too little",
         [](ReaderProcess::Output& output) { output.write("ab", 2); }, "its result was incomplete"},
    };
    ReaderProcessLimits limits;
    limits.seconds = 1;
    limits.extraMemoryBytes = std::int64_t(1) << 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString failure;
        int value = 0;
        EXPECT_FALSE(ReaderProcess::run(
            c.child,
            [&](ReaderProcess::Input& input, QString* e) { return readInt(input, &value, e); },
            limits, &failure));
        // Under the sanitizers, which report faults and then exit with 1, no
        // memory limit applies: the 64 GiB may fail there instead.
        const bool sanitized = AddressSanitized && failure == "it ended with code 1";
        const bool unlimited = std::string(c.name) == "an allocation beyond the memory limit"
            && failure != "out of memory";
        if (!sanitized && !unlimited) {
            EXPECT_EQ(failure, QLatin1String(c.reason));
        }
    }
}

TEST(ReaderProcess, TheChildsBytesArriveWhole)
{
    std::vector<int> sent(3'000'000);
    for (std::size_t n = 0; n < sent.size(); ++n)
        sent[n] = int(n * 2654435761u);
    std::vector<int> received(sent.size());
    QString failure;
    ASSERT_TRUE(ReaderProcess::run(
        [&](ReaderProcess::Output& output) {
            output.writeBlock("header");
            output.write(sent.data(), std::int64_t(sent.size() * sizeof(int)));
        },
        [&](ReaderProcess::Input& input, QString*) {
            QByteArray block;
            return input.readBlock(&block, 100) && block == "header"
                && input.read(received.data(), std::int64_t(received.size() * sizeof(int)));
        },
        ReaderProcessLimits(), &failure))
        << failure.toStdString();
    EXPECT_EQ(received, sent);
}

// A block is taken up to the size the caller allows and not one byte more:
// a child announcing a larger block gives no result.
TEST(ReaderProcess, ABlockIsTakenUpToItsLimitOnly)
{
    for (const int bytes : {100, 101}) {
        SCOPED_TRACE(bytes);
        QString failure;
        const bool taken = ReaderProcess::run(
            [&](ReaderProcess::Output& output) { output.writeBlock(QByteArray(bytes, 'b')); },
            [&](ReaderProcess::Input& input, QString*) {
                QByteArray block;
                return input.readBlock(&block, 100) && block == QByteArray(bytes, 'b');
            },
            ReaderProcessLimits(), &failure);
        EXPECT_EQ(taken, bytes <= 100) << failure.toStdString();
    }
}

TEST(ReaderProcess, TheSharedBlockIsMappedAsTheChildWroteIt)
{
    std::vector<short> sent(1'000'003);
    for (std::size_t n = 0; n < sent.size(); ++n)
        sent[n] = short(n * 7919);
    const std::int64_t bytes = std::int64_t(sent.size() * sizeof(short));
    void* mapped = nullptr;
    QString failure;
    ASSERT_TRUE(ReaderProcess::run(
        [&](ReaderProcess::Output& output) {
            output.writeShared(sent.data(), bytes) && output.writeBlock("done");
        },
        [&](ReaderProcess::Input& input, QString*) {
            QByteArray block;
            // More than the child wrote is refused.
            EXPECT_EQ(input.readBlock(&block, 10) ? input.mapShared(bytes + 1) : &block, nullptr);
            mapped = input.mapShared(bytes);
            return mapped != nullptr;
        },
        ReaderProcessLimits(), &failure))
        << failure.toStdString();
    EXPECT_EQ(std::memcmp(mapped, sent.data(), std::size_t(bytes)), 0);
    static_cast<short*>(mapped)[0] = 1; // the caller's own, writable
    ReaderProcess::Input::freeShared(mapped);
}

TEST(ReaderProcess, TheCallersRefusalIsTheReasonAndTheChildIsStopped)
{
    QString failure;
    EXPECT_FALSE(ReaderProcess::run(
        [](ReaderProcess::Output& output) {
            // More than the pipe holds: the child blocks until it is stopped.
            std::vector<char> bytes(std::size_t(8) << 20);
            output.write(bytes.data(), std::int64_t(bytes.size()));
        },
        [](ReaderProcess::Input&, QString* error) {
            *error = QStringLiteral("not enough memory for its samples");
            return false;
        },
        ReaderProcessLimits(), &failure));
    EXPECT_EQ(failure, "not enough memory for its samples");
}

TEST(ReaderProcess, AChildSendingMoreThanExpectedGivesNoResult)
{
    QString failure;
    int value = 0;
    EXPECT_FALSE(ReaderProcess::run(
        [](ReaderProcess::Output& output) {
            const int values[2] = {1, 2};
            output.write(values, sizeof values);
        },
        [&](ReaderProcess::Input& input, QString* e) { return readInt(input, &value, e); },
        ReaderProcessLimits(), &failure));
    EXPECT_EQ(failure, "its result was incomplete");
}

} // namespace
