"""The children a fake DAW host starts (copies of sleep by a DAW's name) go when the host goes,
however it ends: a copy left behind stands for a running DAW in every later case on the machine.

    subprocess.Popen([copy, "120"], preexec_fn=child_dies_with_us.preexec())

The death signal follows the thread that started the child: start it from the host's main
thread (or another that lives as long as the host).
"""

import ctypes
import os
import signal

PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def preexec():
    """A preexec_fn for subprocess.Popen: the child is killed when this process ends."""
    parent = os.getpid()

    def dies_with_parent():
        # A parent gone before the signal was asked for has already left the child to init.
        if _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0) != 0 or os.getppid() != parent:
            os._exit(125)

    return dies_with_parent
