# Context switches of all threads of a process over a stretch of time,
# counted thread by thread.
#
# A process's threads come and go: Qt's pools end a worker after 30 s idle,
# a render or picture thread ends with its job. A sum over the threads alive
# at the start less a sum over those alive at the end loses every switch of
# a thread that ended in between and takes the ended thread's earlier
# switches off the figure (it can even come out negative). So each thread is
# followed by its id: sampled at the start and every SWITCHES_SAMPLE_S
# seconds (0.2 by default) until the end, a thread counts its last sample
# less its first (0 for a thread born in the stretch). Reading /proc wakes
# none of the process's threads. What stays uncounted: the switches of an
# ended thread after its last sample (its last fifth of a second), and a
# thread that lived less than one sampling interval. A thread id seen again
# with a smaller count is a new thread under a reused id.

# thread_switches <pid>: one line per live thread, "tid switches".
thread_switches() {
    # cat goes on past a thread that ended after the glob was expanded.
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '
        /^Pid:/ { tid = $2 }
        /^(voluntary|nonvoluntary)_ctxt_switches:/ { n[tid] += $2 }
        END { for (t in n) print t, n[t] }'
}

# count_switches <pid> <seconds>: samples the threads of <pid> for <seconds>.
# Sets SWITCHES (the sum over all threads), THREADS_BORN and THREADS_ENDED
# (how many threads began and ended within the stretch).
count_switches() {
    local pid=$1 seconds=$2 interval=${SWITCHES_SAMPLE_S:-0.2}
    local -A first=() last=() alive=()
    local tid n end counted=0
    THREADS_BORN=0
    THREADS_ENDED=0
    while read -r tid n; do
        first[$tid]=$n
        last[$tid]=$n
    done < <(thread_switches "$pid")
    end=$(($(date +%s%N) + seconds * 1000000000))
    while [ "$(date +%s%N)" -lt "$end" ]; do
        sleep "$interval"
        alive=()
        while read -r tid n; do
            alive[$tid]=1
            if [ -z "${first[$tid]+set}" ]; then
                first[$tid]=0
                THREADS_BORN=$((THREADS_BORN + 1))
            elif [ "$n" -lt "${last[$tid]}" ]; then
                # A new thread under an id of one that ended.
                counted=$((counted + last[$tid] - first[$tid]))
                first[$tid]=0
                THREADS_BORN=$((THREADS_BORN + 1))
                THREADS_ENDED=$((THREADS_ENDED + 1))
            fi
            last[$tid]=$n
        done < <(thread_switches "$pid")
    done
    for tid in "${!first[@]}"; do
        counted=$((counted + last[$tid] - first[$tid]))
        [ -n "${alive[$tid]+set}" ] || THREADS_ENDED=$((THREADS_ENDED + 1))
    done
    SWITCHES=$counted
}

# threads_note: the threads that came and went, for a figure's line.
threads_note() { echo "threads begun $THREADS_BORN, ended $THREADS_ENDED"; }
