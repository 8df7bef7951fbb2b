// Runs a file reader in a short-lived child process, so that nothing the
// reader or its library does with a hostile file can reach the program: an
// assertion or abort, a segmentation fault, a floating-point trap, an
// uncaught exception (std::length_error, std::bad_alloc) or an endless read
// ends the child, never the caller, and becomes a one-line reason.
//
// The child is forked just before the reader runs, with a CPU and an address
// space limit and no core dumps; the caller keeps a wall-clock limit on top.
// What the child makes comes back through a pipe the caller reads while the
// child writes; a large block (the samples) through shared memory instead,
// which the caller maps as it is, without a copy.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

struct ReaderProcessLimits {
    // Wall-clock and CPU seconds the child may take.
    int seconds = 120;
    // Address space the child may map beyond what the program maps already
    // (the child starts as a copy of it). Not applied under AddressSanitizer,
    // which reserves terabytes of shadow memory.
    std::int64_t extraMemoryBytes = std::int64_t(16) << 30;
};

class ReaderProcess {
public:
    // The child's end of the pipe.
    class Output {
    public:
        bool write(const void* data, std::int64_t bytes);
        // A length-prefixed block (readBlock's counterpart).
        bool writeBlock(const QByteArray& block);
        // The one large block, into shared memory; before whatever the
        // caller reads from the pipe to learn of it.
        bool writeShared(const void* data, std::int64_t bytes);

    private:
        friend class ReaderProcess;
        Output(int fd, int sharedFd) : fd_(fd), sharedFd_(sharedFd) { }
        int fd_;
        int sharedFd_ = -1;
    };

    // The caller's end of the pipe, with the wall-clock deadline.
    class Input {
    public:
        // False when the child ended or the time ran out before `bytes` came.
        bool read(void* data, std::int64_t bytes);
        // False also when the block announces more than maxBytes.
        bool readBlock(QByteArray* block, int maxBytes);
        // Waits for the child to close its end (it has then ended).
        bool waitForEnd();
        bool timedOut() const { return timedOut_; }
        // The block the child put into shared memory, mapped read-write
        // into this process; null when it holds fewer than `bytes`. Freed by
        // freeShared alone (a VTK array's free function will do).
        void* mapShared(std::int64_t bytes);
        static void freeShared(void* data);

    private:
        friend class ReaderProcess;
        Input(int fd, int sharedFd, std::chrono::steady_clock::time_point deadline)
            : fd_(fd), sharedFd_(sharedFd), deadline_(deadline)
        { }
        bool wait();

        int fd_;
        int sharedFd_ = -1;
        std::chrono::steady_clock::time_point deadline_;
        bool timedOut_ = false;
    };

    // Runs `child` in a child process and `parent` here, reading what the
    // child writes. True when both succeeded and the child ended normally.
    // Otherwise false with the reason in *failure: the parent's own reason
    // when the child ended normally but `parent` refused what it sent, else
    // what became of the child ("the library aborted", "no result within
    // 120 seconds", ...).
    static bool run(const std::function<void(Output&)>& child,
                    const std::function<bool(Input&, QString*)>& parent,
                    const ReaderProcessLimits& limits, QString* failure);
};
