//! The build script's scheduler (build_support/jobserver.rs) on its own,
//! against jobservers made here: commands run in the slots it holds, take
//! further slots as they come and never wait for one, and every byte taken
//! goes back, whatever the commands do; the shared pipe's flags stay.
#![cfg(unix)]

#[path = "../build_support/jobserver.rs"]
mod jobserver;

use std::fs::{self, File};
use std::io::{Read, Write};
use std::os::fd::AsRawFd;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicBool, Ordering};
use std::sync::Arc;
use std::thread;
use std::time::Duration;

fn scratch(name: &str) -> PathBuf {
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR"))
        .join("jobserver")
        .join(name);
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).expect("create a scratch directory");
    dir
}

/// A command that logs its start and end to `log`, sleeping between, and
/// exits with `status`.
fn logged(log: &Path, i: usize, seconds: &str, status: i32) -> Command {
    let mut cmd = Command::new("sh");
    cmd.arg("-c").arg(format!(
        "echo start {i} >>'{log}'; echo out {i}; echo err {i} >&2; sleep {seconds}; \
         echo end {i} >>'{log}'; exit {status}",
        log = log.display()
    ));
    cmd
}

fn commands(log: &Path, count: usize) -> Vec<Command> {
    (0..count).map(|i| logged(log, i, "0.2", 0)).collect()
}

/// The most commands of `log` running at once.
fn most_at_once(log: &Path) -> usize {
    let (mut running, mut most) = (0usize, 0);
    for line in fs::read_to_string(log).unwrap_or_default().lines() {
        if line.starts_with("start") {
            running += 1;
            most = most.max(running);
        } else {
            running -= 1;
        }
    }
    most
}

/// An anonymous pipe as Cargo hands it: its descriptors, in `form`
/// (`--jobserver-auth=` or `--jobserver-fds=`), with `tokens` bytes in it.
struct Pipe {
    reader: std::io::PipeReader,
    writer: std::io::PipeWriter,
    makeflags: String,
}

impl Pipe {
    fn new(form: &str, tokens: usize) -> Pipe {
        let (reader, mut writer) = std::io::pipe().expect("a pipe");
        writer.write_all(&b"+".repeat(tokens)).unwrap();
        let makeflags = format!("-j {form}{},{}", reader.as_raw_fd(), writer.as_raw_fd());
        Pipe {
            reader,
            writer,
            makeflags,
        }
    }

    fn tokens(&mut self) -> usize {
        tokens(&mut self.reader, &mut self.writer)
    }

    /// The read end's file status flags (Linux's /proc), to see that
    /// nobody changed what every user of the pipe shares.
    fn flags(&self) -> Option<String> {
        let info = fs::read_to_string(format!("/proc/self/fdinfo/{}", self.reader.as_raw_fd()));
        let info = info.ok()?;
        Some(info.lines().find(|l| l.starts_with("flags:"))?.to_string())
    }
}

/// The bytes in a pipe, read up to a mark written after them.
fn tokens(mut reader: impl Read, mut writer: impl Write) -> usize {
    writer.write_all(b"!").unwrap();
    let mut count = 0;
    let mut byte = [0u8];
    loop {
        reader.read_exact(&mut byte).unwrap();
        if byte[0] == b'!' {
            return count;
        }
        count += 1;
    }
}

fn codes(runs: &[jobserver::Run]) -> Vec<Option<i32>> {
    runs.iter()
        .map(|r| {
            r.status
                .as_ref()
                .and_then(|s| s.as_ref().ok())
                .and_then(|s| s.code())
        })
        .collect()
}

/// No byte in the pipe: the script's own slot runs every command, one
/// after another, and never waits for a byte. The bytes that arrive 20 s
/// later only free a scheduler that would wait.
#[test]
fn the_own_slot_runs_every_command_while_tokens_are_scarce() {
    let dir = scratch("scarce");
    let log = dir.join("log");
    let mut pipe = Pipe::new("--jobserver-fds=", 0);
    let flags = pipe.flags();
    let fired = Arc::new(AtomicBool::new(false));
    let mut late = pipe.writer.try_clone().unwrap();
    let watchdog = Arc::clone(&fired);
    thread::spawn(move || {
        thread::sleep(Duration::from_secs(20));
        watchdog.store(true, Ordering::SeqCst);
        let _ = late.write_all(b"+++");
    });
    let runs = jobserver::run_all(&mut commands(&log, 3), 4, &pipe.makeflags);
    assert!(
        !fired.load(Ordering::SeqCst),
        "the scheduler waited for a byte"
    );
    assert_eq!(codes(&runs), [Some(0); 3]);
    assert_eq!(most_at_once(&log), 1, "commands at once");
    assert_eq!(pipe.tokens(), 0, "a byte appeared");
    assert_eq!(pipe.flags(), flags, "the pipe's flags changed");
}

/// A byte that arrives while the first command runs is taken at once: a
/// second command starts beside it, and the byte goes back at the end.
#[test]
fn a_token_that_arrives_late_starts_a_command_at_once() {
    let dir = scratch("late");
    let log = dir.join("log");
    let mut pipe = Pipe::new("--jobserver-auth=", 0);
    let flags = pipe.flags();
    let mut late = pipe.writer.try_clone().unwrap();
    let watched = log.clone();
    thread::spawn(move || {
        while !fs::read_to_string(&watched)
            .unwrap_or_default()
            .contains("start 0")
        {
            thread::sleep(Duration::from_millis(10));
        }
        late.write_all(b"+").unwrap();
    });
    let mut cmds = vec![logged(&log, 0, "2", 0)];
    cmds.extend((1..4).map(|i| logged(&log, i, "0.1", 0)));
    let runs = jobserver::run_all(&mut cmds, 2, &pipe.makeflags);
    assert_eq!(codes(&runs), [Some(0); 4]);
    let text = fs::read_to_string(&log).unwrap();
    let (end0, start1) = (text.find("end 0").unwrap(), text.find("start 1").unwrap());
    assert!(start1 < end0, "the second command waited:\n{text}");
    // The times the scheduler keeps, which the build's timeline prints.
    assert!(runs[1].start < runs[0].end && runs[0].start <= runs[0].end);
    assert_eq!(most_at_once(&log), 2, "commands at once:\n{text}");
    assert_eq!(pipe.tokens(), 1, "the byte was not handed back");
    assert_eq!(pipe.flags(), flags, "the pipe's flags changed");
}

/// At one job, no byte is taken, whatever the pipe holds.
#[test]
fn at_one_job_no_token_is_taken() {
    let dir = scratch("j1");
    let log = dir.join("log");
    let mut pipe = Pipe::new("--jobserver-auth=", 3);
    let runs = jobserver::run_all(&mut commands(&log, 3), 1, &pipe.makeflags);
    assert_eq!(codes(&runs), [Some(0); 3]);
    assert_eq!(most_at_once(&log), 1, "commands at once");
    assert_eq!(pipe.tokens(), 3, "bytes were taken or added");
}

/// A named FIFO (`fifo:PATH`, as GNU make 4.4 hands it down) serves as
/// the pipe does.
#[test]
fn a_fifo_jobserver_gives_slots() {
    let dir = scratch("fifo");
    let (log, path) = (dir.join("log"), dir.join("fifo"));
    let made = Command::new("mkfifo")
        .arg(&path)
        .status()
        .expect("run mkfifo");
    assert!(made.success(), "mkfifo failed");
    let mut fifo = File::options().read(true).write(true).open(&path).unwrap();
    fifo.write_all(b"+").unwrap();
    let makeflags = format!("-j --jobserver-auth=fifo:{}", path.display());
    let runs = jobserver::run_all(&mut commands(&log, 4), 2, &makeflags);
    assert_eq!(codes(&runs), [Some(0); 4]);
    assert_eq!(most_at_once(&log), 2, "commands at once");
    assert_eq!(tokens(&fifo, &fifo), 1, "the byte was not handed back");
}

/// Commands that fail, or cannot start, end in their place with what they
/// wrote, and every byte taken goes back.
#[test]
fn failing_commands_hand_back_every_token() {
    let dir = scratch("failing");
    let log = dir.join("log");
    let mut pipe = Pipe::new("--jobserver-auth=", 2);
    let flags = pipe.flags();
    let mut cmds = vec![
        logged(&log, 0, "0.3", 0),
        logged(&log, 1, "0.1", 3),
        Command::new("/nonexistent/zarnick-compiler"),
        logged(&log, 3, "0.2", 0),
        logged(&log, 4, "0.1", 5),
    ];
    let runs = jobserver::run_all(&mut cmds, 3, &pipe.makeflags);
    assert_eq!(codes(&runs), [Some(0), Some(3), None, Some(0), Some(5)]);
    assert!(
        matches!(runs[2].status, Some(Err(_))),
        "the missing command"
    );
    for (i, run) in runs.iter().enumerate().filter(|(i, _)| *i != 2) {
        assert_eq!(run.stdout, format!("out {i}\n").as_bytes(), "stdout of {i}");
        assert_eq!(run.stderr, format!("err {i}\n").as_bytes(), "stderr of {i}");
    }
    assert_eq!(most_at_once(&log), 3, "commands at once");
    assert_eq!(pipe.tokens(), 2, "a byte was not handed back");
    assert_eq!(pipe.flags(), flags, "the pipe's flags changed");
}
