// The processes a film is shared out over. Started by mpirun (Open MPI), each
// process renders every size-th frame from its rank on, and they agree after
// every round of frames whether all went well, so one full disk stops them
// all. Started plainly, the one process renders every frame. MPI starts only
// under an MPI launcher, so a plain run pays nothing for it.
#pragma once

#include <QThread>
#include <QtGlobal>

#include <algorithm>

#ifdef VELMORA_HAS_MPI
// The C interface only: the C++ bindings need a library of their own.
#define OMPI_SKIP_MPICXX 1
#define MPICH_SKIP_MPICXX 1
#include <mpi.h>
#endif

class FilmProcesses {
public:
    FilmProcesses(int* argc, char*** argv);
    ~FilmProcesses();
    FilmProcesses(const FilmProcesses&) = delete;
    FilmProcesses& operator=(const FilmProcesses&) = delete;

    int rank() const { return rank_; }
    int size() const { return size_; }
    // Whether every process passed ok (collective: all must call it alike).
    bool allOk(bool ok) const;
    // The sum over all processes, known to rank 0.
    int sumAtRoot(int value) const;
    // Threads each process should cast with so that the processes on one
    // machine share its cores instead of fighting over them; 0 for as many
    // as the machine has (one process on the machine).
    int threadsPerProcess() const;

private:
    bool mpi_ = false;
    int rank_ = 0;
    int size_ = 1;
};

namespace mpilaunch {

// Set by the launchers of Open MPI and of other MPI implementations.
inline bool startedByMpiLauncher()
{
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_RANK"})
        if (qEnvironmentVariableIsSet(name))
            return true;
    return false;
}

} // namespace mpilaunch

inline FilmProcesses::FilmProcesses(int* argc, char*** argv)
{
#ifdef VELMORA_HAS_MPI
    if (!mpilaunch::startedByMpiLauncher())
        return;
    MPI_Init(argc, argv);
    mpi_ = true;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

inline FilmProcesses::~FilmProcesses()
{
#ifdef VELMORA_HAS_MPI
    if (mpi_)
        MPI_Finalize();
#endif
}

inline bool FilmProcesses::allOk(bool ok) const
{
#ifdef VELMORA_HAS_MPI
    if (mpi_) {
        int mine = ok ? 1 : 0;
        int all = 0;
        MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
        return all == 1;
    }
#endif
    return ok;
}

inline int FilmProcesses::sumAtRoot(int value) const
{
#ifdef VELMORA_HAS_MPI
    if (mpi_) {
        int sum = 0;
        MPI_Reduce(&value, &sum, 1, MPI_INT, MPI_SUM, 0, MPI_COMM_WORLD);
        return sum;
    }
#endif
    return value;
}

inline int FilmProcesses::threadsPerProcess() const
{
    // Open MPI tells each process how many of the job's processes share its machine.
    const int onThisMachine = qEnvironmentVariableIntValue("OMPI_COMM_WORLD_LOCAL_SIZE");
    if (!mpi_ || onThisMachine <= 1)
        return 0;
    return std::max(1, QThread::idealThreadCount() / onThisMachine);
}
