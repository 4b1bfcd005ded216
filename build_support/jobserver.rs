//! Runs the build script's commands in the job slots that Cargo's jobserver
//! gives (CARGO_MAKEFLAGS): a pipe, or a named FIFO, that holds one byte per
//! free slot beyond the one each process holds by itself.
//!
//! No slot held is left idle. The script's own slot runs a command while
//! any is left; a slot whose command ended takes the next one, its byte
//! kept rather than handed back and read again; further bytes are taken
//! only as they come, never waited for while a command could start in a
//! slot already held; and a byte no command is left for goes back at once.
//! One poll() waits for all of it: the commands' output pipes, which close
//! as the commands end, and the jobserver. What other processes share stays
//! as it was: every byte read is written back before `run_all` returns, and
//! the inherited descriptors' flags are never changed (bytes are read
//! through a description of this process's own, opened non-blocking, where
//! the system gives one).
//!
//! Written with few generic types and closures, as build.rs is.

use std::io;
use std::process::{Child, Command, ExitStatus};
use std::time::Instant;

/// A command's end, and what it wrote to each of its outputs.
pub struct Run {
    /// None for a command not run.
    pub status: Option<io::Result<ExitStatus>>,
    pub stdout: Vec<u8>,
    pub stderr: Vec<u8>,
    /// When the command was started, and when its end was seen.
    pub start: Instant,
    pub end: Instant,
    // Only the Unix scheduler runs commands beside one another.
    #[cfg_attr(not(unix), allow(dead_code))]
    child: Option<Child>,
}

impl Run {
    /// A command about to start: nothing seen of it yet.
    fn starting() -> Run {
        let now = Instant::now();
        Run {
            status: None,
            stdout: Vec::new(),
            stderr: Vec::new(),
            start: now,
            end: now,
            child: None,
        }
    }
}

/// Runs every command with its outputs captured, at most `jobs` (Cargo's
/// NUM_JOBS, which counts this process's own slot) at once as the
/// jobserver that `makeflags` names gives slots; how each ended, in the
/// commands' order. Without a jobserver, or at one job, one after another.
#[cfg(unix)]
pub fn run_all(commands: &mut [Command], jobs: usize, makeflags: &str) -> Vec<Run> {
    use std::os::unix::io::AsRawFd;
    use std::process::Stdio;
    let server = if jobs > 1 {
        Server::from_flags(makeflags)
    } else {
        None
    };
    let mut runs = Vec::new();
    let mut fds = Vec::new();
    let mut tokens = Vec::new();
    let (mut next, mut running, mut taking) = (0, 0, server.is_some());
    loop {
        // Every slot held runs a command while any is left.
        while next < commands.len() && running <= tokens.len() {
            let command = commands[next].stdout(Stdio::piped()).stderr(Stdio::piped());
            let mut run = Run::starting();
            match command.spawn() {
                Ok(child) => {
                    run.child = Some(child);
                    running += 1;
                }
                Err(e) => run.status = Some(Err(e)),
            }
            runs.push(run);
            next += 1;
        }
        // The bytes of slots that no command is left for go back.
        while next == commands.len() && tokens.len() >= running.max(1) {
            if let (Some(server), Some(token)) = (&server, tokens.pop()) {
                // A byte always fits: the pipe holds at most one per slot.
                // SAFETY: one byte from a live buffer.
                unsafe { write(server.write, &token, 1) };
            }
        }
        if running == 0 {
            return runs;
        }
        let want = taking && next < commands.len() && tokens.len() + 1 < jobs;
        fds.clear();
        for run in &runs {
            if let Some(child) = &run.child {
                if let Some(pipe) = &child.stdout {
                    fds.push(PollFd::new(pipe.as_raw_fd()));
                }
                if let Some(pipe) = &child.stderr {
                    fds.push(PollFd::new(pipe.as_raw_fd()));
                }
            }
        }
        if let (Some(server), true) = (&server, want) {
            fds.push(PollFd::new(server.read));
        }
        // The timeout only serves a command that ended while something it
        // started holds its outputs open.
        // SAFETY: `fds` is a live array of as many entries as passed.
        unsafe { poll(fds.as_mut_ptr(), fds.len() as NFds, 100) };
        let mut k = 0;
        for run in &mut runs {
            let child = match &mut run.child {
                Some(child) => child,
                None => continue,
            };
            if let Some(pipe) = &child.stdout {
                if fds[k].revents != 0 && !read_some(pipe.as_raw_fd(), &mut run.stdout) {
                    child.stdout = None;
                }
                k += 1;
            }
            if let Some(pipe) = &child.stderr {
                if fds[k].revents != 0 && !read_some(pipe.as_raw_fd(), &mut run.stderr) {
                    child.stderr = None;
                }
                k += 1;
            }
            // Both outputs closed: the command is ending, so wait for it.
            run.status = if child.stdout.is_none() && child.stderr.is_none() {
                Some(child.wait())
            } else {
                match child.try_wait() {
                    Ok(None) => continue,
                    Ok(Some(status)) => Some(Ok(status)),
                    Err(e) => Some(Err(e)),
                }
            };
            // What is left in the pipes, without waiting for what the
            // command started.
            if let Some(pipe) = &child.stdout {
                drain(pipe.as_raw_fd(), &mut run.stdout);
            }
            if let Some(pipe) = &child.stderr {
                drain(pipe.as_raw_fd(), &mut run.stderr);
            }
            run.child = None;
            run.end = Instant::now();
            running -= 1;
        }
        if want && fds[fds.len() - 1].revents != 0 {
            if let Some(server) = &server {
                let mut token = 0u8;
                // SAFETY: one byte into a live buffer.
                match unsafe { read(server.read, &mut token, 1) } {
                    1 => tokens.push(token),
                    // Taken by another process first: poll() says when
                    // the next one comes.
                    _ if would_block() => {}
                    // The jobserver is gone or broken: no more from it.
                    _ => taking = false,
                }
            }
        }
    }
}

/// Elsewhere (Windows' jobserver is a semaphore), one after another.
#[cfg(not(unix))]
pub fn run_all(commands: &mut [Command], _jobs: usize, _makeflags: &str) -> Vec<Run> {
    let mut runs = Vec::new();
    for command in commands {
        let mut run = Run::starting();
        match command.output() {
            Ok(out) => {
                run.status = Some(Ok(out.status));
                run.stdout = out.stdout;
                run.stderr = out.stderr;
            }
            Err(e) => run.status = Some(Err(e)),
        }
        run.end = Instant::now();
        runs.push(run);
    }
    runs
}

/// One read of what is ready; false at the end of the output.
#[cfg(unix)]
fn read_some(fd: i32, output: &mut Vec<u8>) -> bool {
    let mut buffer = [0u8; 4096];
    // SAFETY: at most the buffer's length into it.
    let n = unsafe { read(fd, buffer.as_mut_ptr(), buffer.len()) };
    if n > 0 {
        output.extend_from_slice(&buffer[..n as usize]);
    }
    n > 0 || (n < 0 && io::Error::last_os_error().kind() == io::ErrorKind::Interrupted)
}

#[cfg(unix)]
fn drain(fd: i32, output: &mut Vec<u8>) {
    loop {
        let mut entry = PollFd::new(fd);
        // SAFETY: one entry, as passed.
        unsafe { poll(&mut entry, 1, 0) };
        if entry.revents == 0 || !read_some(fd, output) {
            return;
        }
    }
}

#[cfg(unix)]
fn would_block() -> bool {
    io::Error::last_os_error().kind() == io::ErrorKind::WouldBlock
}

/// The jobserver's two ends: Cargo's descriptors, which this process must
/// not close, or that of a description of its own (`_own`, closed with it).
#[cfg(unix)]
struct Server {
    read: i32,
    write: i32,
    _own: Option<std::fs::File>,
}

#[cfg(unix)]
impl Server {
    /// The jobserver named by the last `--jobserver-auth=` (or the older
    /// `--jobserver-fds=`) in `makeflags`: `R,W`, two inherited pipe
    /// descriptors, or `fifo:PATH`. None if there is none, or it is not a
    /// pipe.
    fn from_flags(makeflags: &str) -> Option<Server> {
        use std::os::unix::fs::{FileTypeExt, MetadataExt};
        use std::os::unix::io::{AsRawFd, FromRawFd};
        let mut auth = "";
        for word in makeflags.split_whitespace() {
            if let Some(value) = word.strip_prefix("--jobserver-auth=") {
                auth = value;
            } else if let Some(value) = word.strip_prefix("--jobserver-fds=") {
                auth = value;
            }
        }
        if let Some(path) = auth.strip_prefix("fifo:") {
            // A description of this process's own, read and written.
            let fifo = open_nonblocking(path, true)?;
            let fd = fifo.as_raw_fd();
            return Some(Server {
                read: fd,
                write: fd,
                _own: Some(fifo),
            });
        }
        let (read, write) = auth.split_once(",")?;
        // Read as the job count is, as a usize: one parser compiled into
        // the build script rather than one per integer type.
        let (read, write): (usize, usize) = (read.parse().ok()?, write.parse().ok()?);
        if read > i32::MAX as usize || write > i32::MAX as usize {
            return None;
        }
        let (read, write) = (read as i32, write as i32);
        // SAFETY: views of the descriptors Cargo keeps open for the build
        // script, only used once checked to be pipes, and never closed.
        let views = unsafe {
            [
                std::mem::ManuallyDrop::new(std::fs::File::from_raw_fd(read)),
                std::mem::ManuallyDrop::new(std::fs::File::from_raw_fd(write)),
            ]
        };
        let (r, w) = (views[0].metadata().ok()?, views[1].metadata().ok()?);
        if !r.file_type().is_fifo() || !w.file_type().is_fifo() {
            return None;
        }
        // The inherited read end reopened where the system can (Linux):
        // a non-blocking read of its own leaves the shared description's
        // flags alone. Elsewhere the shared end is read only once poll()
        // finds a byte there; another process may take it first, and the
        // read then waits for the next one.
        let mut own = open_nonblocking(&format!("/proc/self/fd/{read}"), false);
        if let Some(file) = &own {
            match file.metadata() {
                Ok(m) if m.ino() == r.ino() && m.dev() == r.dev() => {}
                _ => own = None,
            }
        }
        Some(Server {
            read: own.as_ref().map_or(read, AsRawFd::as_raw_fd),
            write,
            _own: own,
        })
    }
}

#[cfg(unix)]
fn open_nonblocking(path: &str, write: bool) -> Option<std::fs::File> {
    use std::os::unix::fs::OpenOptionsExt;
    std::fs::OpenOptions::new()
        .read(true)
        .write(write)
        .custom_flags(O_NONBLOCK?)
        .open(path)
        .ok()
}

// O_NONBLOCK where its value is known; elsewhere no description is opened
// and the shared one is read as above.
#[cfg(unix)]
const O_NONBLOCK: Option<i32> = if cfg!(any(target_os = "linux", target_os = "android")) {
    if cfg!(any(target_arch = "mips", target_arch = "mips64")) {
        Some(0o200)
    } else if cfg!(any(target_arch = "sparc", target_arch = "sparc64")) {
        Some(0x4000)
    } else {
        Some(0o4000)
    }
} else if cfg!(any(
    target_os = "macos",
    target_os = "ios",
    target_os = "freebsd",
    target_os = "openbsd",
    target_os = "netbsd",
    target_os = "dragonfly"
)) {
    Some(4)
} else {
    None
};

/// poll(2)'s entry, waiting for input (POLLIN is 1 on every Unix system).
#[cfg(unix)]
#[repr(C)]
struct PollFd {
    fd: i32,
    events: i16,
    revents: i16,
}

#[cfg(unix)]
impl PollFd {
    fn new(fd: i32) -> PollFd {
        PollFd {
            fd,
            events: 1,
            revents: 0,
        }
    }
}

// nfds_t: unsigned long with glibc and musl, unsigned int elsewhere.
#[cfg(target_os = "linux")]
type NFds = std::os::raw::c_ulong;
#[cfg(all(unix, not(target_os = "linux")))]
type NFds = std::os::raw::c_uint;

#[cfg(unix)]
extern "C" {
    fn poll(fds: *mut PollFd, count: NFds, timeout: i32) -> i32;
    fn read(fd: i32, buffer: *mut u8, count: usize) -> isize;
    fn write(fd: i32, buffer: *const u8, count: usize) -> isize;
}
