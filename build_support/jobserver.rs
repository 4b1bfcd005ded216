//! The client side of the jobserver that Cargo hands its build scripts
//! (CARGO_MAKEFLAGS): a pipe that holds one byte per free job slot beyond
//! the one each process holds. A command beyond the first of a wave starts
//! only with a byte read from it, and that byte is written back once the
//! command has ended.

use std::env;
use std::fs::File;
use std::io::{self, Read, Write};
use std::mem::ManuallyDrop;
use std::process::{Command, ExitStatus};
use std::thread;
use std::time::Duration;

/// Runs every command; their statuses, in order. They run in waves of
/// at most NUM_JOBS: the first of a wave in this script's own slot, each
/// other one in a slot read from the pipe. The read may wait, but never
/// for ever: the slots that other jobs hold come back as those end, and
/// no job of Cargo's waits for this one. Without a jobserver, or at
/// `-j1`, one after another. No thread is needed for any of it.
pub fn run_all(mut commands: Vec<Command>) -> Vec<io::Result<ExitStatus>> {
    let jobs: usize = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse().ok())
        .unwrap_or(1);
    let pipe = if jobs > 1 { Pipe::from_env() } else { None };
    let mut statuses = Vec::new();
    let mut next = 0;
    while next < commands.len() {
        let mut wave = Vec::new();
        while next < commands.len() && wave.len() < jobs {
            let mut token = None;
            if !wave.is_empty() {
                // No slot to be had: the wave ends here.
                match pipe.as_ref().map(Pipe::acquire) {
                    Some(Ok(t)) => token = Some(t),
                    _ => break,
                }
            }
            wave.push((commands[next].spawn(), token));
            next += 1;
        }
        for (child, token) in wave {
            statuses.push(match child {
                Ok(mut child) => child.wait(),
                Err(e) => Err(e),
            });
            if let (Some(pipe), Some(token)) = (&pipe, token) {
                let _ = pipe.release(token);
            }
        }
    }
    statuses
}

struct Pipe {
    // Cargo's descriptors, which this process must not close.
    read: ManuallyDrop<File>,
    write: ManuallyDrop<File>,
}

impl Pipe {
    /// The pipe named by `--jobserver-auth=R,W` (descriptors) or
    /// `--jobserver-auth=fifo:PATH`, the last one given; `None` if there
    /// is none, or it is not a pipe.
    fn from_env() -> Option<Pipe> {
        let flags = std::env::var("CARGO_MAKEFLAGS").ok()?;
        let mut auth = None;
        for word in flags.split_whitespace() {
            for prefix in ["--jobserver-auth=", "--jobserver-fds="] {
                if let Some(value) = word.strip_prefix(prefix) {
                    auth = Some(value);
                }
            }
        }
        let auth = auth?;
        let pipe = if let Some(path) = auth.strip_prefix("fifo:") {
            let file = File::options().read(true).write(true).open(path).ok()?;
            Pipe {
                write: ManuallyDrop::new(file.try_clone().ok()?),
                read: ManuallyDrop::new(file),
            }
        } else {
            let (read, write) = auth.split_once(',')?;
            Pipe {
                read: from_descriptor(read.parse().ok()?)?,
                write: from_descriptor(write.parse().ok()?)?,
            }
        };
        let is_pipe = |f: &File| f.metadata().map_or(false, |m| is_fifo(&m.file_type()));
        (is_pipe(&pipe.read) && is_pipe(&pipe.write)).then_some(pipe)
    }

    fn acquire(&self) -> io::Result<u8> {
        let mut token = [0u8; 1];
        loop {
            match (&*self.read).read(&mut token) {
                Ok(1) => return Ok(token[0]),
                Ok(_) => return Err(io::ErrorKind::UnexpectedEof.into()),
                Err(e) if e.kind() == io::ErrorKind::Interrupted => {}
                // Someone else's non-blocking pipe: wait and try again.
                Err(e) if e.kind() == io::ErrorKind::WouldBlock => {
                    thread::sleep(Duration::from_millis(5))
                }
                Err(e) => return Err(e),
            }
        }
    }

    fn release(&self, token: u8) -> io::Result<()> {
        (&*self.write).write_all(&[token])
    }
}

// A descriptor is read as the job count is, as a usize: one parser
// compiled into this script rather than one per integer type.
#[cfg(unix)]
fn from_descriptor(fd: usize) -> Option<ManuallyDrop<File>> {
    use std::os::unix::io::FromRawFd;
    let fd = i32::try_from(fd).ok()?;
    // SAFETY: Cargo keeps its jobserver's descriptors open for the build
    // script; they are only used once checked to be pipes, and never
    // closed here.
    Some(ManuallyDrop::new(unsafe { File::from_raw_fd(fd) }))
}

#[cfg(unix)]
fn is_fifo(file_type: &std::fs::FileType) -> bool {
    std::os::unix::fs::FileTypeExt::is_fifo(file_type)
}

// Cargo's jobserver on Windows is a semaphore, not a pipe: no slots
// are taken there, and the units compile one after another.
#[cfg(not(unix))]
fn from_descriptor(_fd: usize) -> Option<ManuallyDrop<File>> {
    None
}

#[cfg(not(unix))]
fn is_fifo(_file_type: &std::fs::FileType) -> bool {
    false
}
