"""The package installs offline into a fresh virtual environment and works there."""
import os
import shutil
import subprocess

import tramix

ONE_LINER = "import tramix; f = tramix.Figure(); f.run('A = POINT(1 , 2)'); print(f['A'])"


def test_installs_offline_in_a_fresh_venv(tmp_path):
    # A copy of the package folder, so the build leaves nothing in the sources.
    package = os.path.dirname(os.path.dirname(tramix.__file__))
    source = tmp_path / "python"
    shutil.copytree(package, source, ignore=shutil.ignore_patterns("tests", "examples", "build", "*.egg-info",
                                                                   "__pycache__"))
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    venv = tmp_path / "env"
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(venv)], check=True, env=env)
    subprocess.run([str(venv / "bin" / "pip"), "install", "-q", "--no-index", "--no-build-isolation", str(source)],
                   check=True, env=env, cwd=tmp_path)
    shutil.rmtree(source)
    done = subprocess.run([str(venv / "bin" / "python"), "-c", ONE_LINER + "; print(tramix.__file__)"],
                          capture_output=True, text=True, env=env, cwd=tmp_path, check=True)
    printed, where = done.stdout.splitlines()
    assert printed == "Point A (1, 2)"
    assert where.startswith(str(venv))
