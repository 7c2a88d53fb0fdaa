"""The example notebook runs from the first cell to the last, headless."""
import os

import nbformat
from nbclient import NotebookClient

import tramix

NOTEBOOK = os.path.join(os.path.dirname(__file__), "..", "examples", "triangle.ipynb")


def test_the_example_notebook_runs(tmp_path, monkeypatch):
    # The kernel imports the package this test imports.
    package = os.path.dirname(os.path.dirname(tramix.__file__))
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(filter(None, [package, os.environ.get("PYTHONPATH")])))
    monkeypatch.setenv("PYDEVD_DISABLE_FILE_VALIDATION", "1")
    notebook = nbformat.read(NOTEBOOK, as_version=4)
    NotebookClient(notebook, timeout=120, kernel_name="python3", resources={"metadata": {"path": str(tmp_path)}}).execute()
    outputs = [o for cell in notebook.cells if cell.cell_type == "code" for o in cell.outputs]
    assert not [o for o in outputs if o.output_type == "error"]
    pictures = [o for o in outputs if "image/svg+xml" in o.get("data", {})]
    assert len(pictures) == 3
    printed = "".join(o.get("text", "") for o in outputs if o.output_type == "stream")
    assert "A = POINT(-20 , 12)" in printed and printed.startswith("Point O (")
    assert "vrai en général: B est sur le cercle K" in printed
