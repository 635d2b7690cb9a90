#!/usr/bin/env python3
"""Builds a fixture home and project folder for the scan benchmark.

Usage: make_fixture.py DIR [--scale tiny|small|large|huge]

DIR/home gets developer caches (npm, Gradle, DerivedData), application caches, and
DIR/projects gets web projects with node_modules trees and build outputs. File contents are
short; the benchmark measures walking and building findings, not disk throughput.
"large" holds about 332,000 files, "huge" three times as many (about 996,000).
"""
import argparse
import json
import os

SCALES = {
    # projects, packages per project, files per package, folders per cache, files per cache folder
    "tiny": (3, 20, 5, 3, 7),
    "small": (30, 200, 10, 20, 11),
    "large": (100, 160, 20, 50, 58),
    "huge": (300, 160, 20, 150, 58),
}


def write(path, data=b"x" * 64):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_tree(root, folders, files_per_folder):
    for folder in range(folders):
        for index in range(files_per_folder):
            write(os.path.join(root, f"d{folder:04d}", f"f{index:04d}.bin"), b"y" * 4096)


def make_home(home, caches, files):
    make_tree(os.path.join(home, ".npm", "_cacache"), caches, files)
    make_tree(os.path.join(home, ".gradle", "caches"), caches, files)
    make_tree(os.path.join(home, "Library", "Developer", "Xcode", "DerivedData"), caches, files)
    for index in range(caches):
        make_tree(os.path.join(home, "Library", "Caches", f"com.example.app{index}"), 1, files)


def make_projects(projects_root, projects, packages, files):
    for index in range(projects):
        project = os.path.join(projects_root, f"web{index:03d}")
        write(os.path.join(project, "package.json"),
              json.dumps({"name": f"web{index}", "scripts": {"build": "vite build"}}).encode())
        write(os.path.join(project, "package-lock.json"), b"{}")
        write(os.path.join(project, "src", "main.js"), b"console.log(1)\n")
        for package in range(packages):
            for f in range(files):
                write(os.path.join(project, "node_modules", f"pkg{package:04d}", "lib", f"m{f:03d}.js"))
        write(os.path.join(project, "dist", "index.html"), b"<html></html>")
        write(os.path.join(project, "dist", "assets", "index-3f2a9c1b.js"), b"x" * 2048)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--scale", choices=SCALES, default="tiny")
    args = parser.parse_args()
    projects, packages, files, caches, cache_files = SCALES[args.scale]
    make_home(os.path.join(args.dir, "home"), caches, cache_files)
    make_projects(os.path.join(args.dir, "projects"), projects, packages, files)
    os.makedirs(os.path.join(args.dir, "root"), exist_ok=True)


if __name__ == "__main__":
    main()
