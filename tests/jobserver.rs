//! The build script's jobserver client (build_support/jobserver.rs) on its
//! own: commands run in the slots the jobserver's pipe gives, each slot is
//! handed back, and the statuses come back in the commands' order.
#![cfg(unix)]

#[path = "../build_support/jobserver.rs"]
mod jobserver;

use std::env;
use std::fs;
use std::io::{Read, Write};
use std::os::fd::AsRawFd;
use std::process::Command;

/// Commands that log their start and end to `log`; the third one fails.
fn commands(log: &str, count: usize) -> Vec<Command> {
    (0..count)
        .map(|i| {
            let mut cmd = Command::new("sh");
            let status = if i == 2 { 3 } else { 0 };
            cmd.arg("-c").arg(format!(
                "echo start >>'{log}'; sleep 0.2; echo end >>'{log}'; exit {status}"
            ));
            cmd
        })
        .collect()
}

/// The most commands of `log` running at once.
fn most_at_once(log: &str) -> usize {
    let (mut running, mut most) = (0usize, 0);
    for line in fs::read_to_string(log).unwrap_or_default().lines() {
        if line == "start" {
            running += 1;
            most = most.max(running);
        } else {
            running -= 1;
        }
    }
    most
}

// One test: the jobserver is named by the environment, which is the
// process's own.
#[test]
fn commands_run_in_the_slots_the_jobserver_gives() {
    let dir = env::temp_dir().join(format!("zarnick-jobserver-{}", std::process::id()));
    fs::create_dir_all(&dir).unwrap();
    let (mut reader, mut writer) = std::io::pipe().expect("a pipe");
    // One slot beyond the script's own.
    writer.write_all(b"+").unwrap();
    let auth = format!("{},{}", reader.as_raw_fd(), writer.as_raw_fd());
    env::set_var("CARGO_MAKEFLAGS", format!("-j --jobserver-auth={auth}"));
    // Cargo's NUM_JOBS counts the script's own slot and the pipe's.
    for (jobs, expected) in [("2", 2), ("1", 1)] {
        env::set_var("NUM_JOBS", jobs);
        let log = dir
            .join(format!("j{jobs}.log"))
            .to_string_lossy()
            .into_owned();
        let statuses = jobserver::run_all(commands(&log, 4));
        let codes: Vec<_> = statuses
            .iter()
            .map(|s| s.as_ref().unwrap().code())
            .collect();
        assert_eq!(codes, [Some(0), Some(0), Some(3), Some(0)], "-j{jobs}");
        assert_eq!(most_at_once(&log), expected, "-j{jobs}: commands at once");
    }
    // The slot is back in the pipe: with one more written, two are there.
    writer.write_all(b"+").unwrap();
    let mut slots = [0u8; 2];
    assert_eq!(
        reader.read(&mut slots).unwrap(),
        2,
        "a slot was not handed back"
    );
    let _ = fs::remove_dir_all(&dir);
}
